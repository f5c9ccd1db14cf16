<?php
/**
 * A list control built from parallel arrays of captions (ListItem) and
 * values (ListData): a drop-down (ListType 0), radio buttons (2) or a
 * multiple-choice list box (3). Render() leaves the markup in HTML; captions
 * and values are text.
 */
class Combo {
	public $ListType = 0;
	public $MultipleSeparator = ', ';
	public $ListBoxHeight = 10;
	public $RadiosPerLine = 1;
	public $ListItem = [];
	public $ListData = [];
	public $SelectName = '';
	public $SelectID = '';
	public $AllowNull = true;
	public $SelectedData = '';
	public $SelectedText = '';
	public $Class = 'form-control';
	public $SelectedClass = '';
	public $ApplySelect2 = true;
	public $HTML = '';
	/** What marks a stored value that is not among the options (shown as it is, beside them). */
	public $NotInListText = 'not in the list';

	public function Render() {
		$items = array_values((array) $this->ListItem);
		$data = array_values((array) $this->ListData);
		if(count($data) < count($items)) $data = array_merge($data, array_slice($items, count($data)));

		if((string) $this->SelectedData === '' && (string) $this->SelectedText !== '') {
			$i = array_search((string) $this->SelectedText, array_map('strval', $items), true);
			if($i !== false) $this->SelectedData = $data[$i];
		}

		$name = (string) $this->SelectName;
		$id = (string) ($this->SelectID !== '' ? $this->SelectID : $name);

		switch((int) $this->ListType) {
			case 2: $this->HTML = $this->radios($items, $data, $name); break;
			case 3: $this->HTML = $this->listBox($items, $data, $name, $id); break;
			default: $this->HTML = $this->dropDown($items, $data, $name, $id);
		}
	}

	const DROP_DOWN = '<select name="<%%NAME%%>" id="<%%ID%%>" class="<%%CLASS%%>"><%%OPTIONS%%></select>';
	const LIST_BOX = '<select multiple name="<%%NAME%%>[]" id="<%%ID%%>" class="<%%CLASS%%>" size="<%%SIZE%%>"><%%OPTIONS%%></select>';
	const OPTION = '<option value="<%%VALUE%%>"<%%SELECTED%%>><%%CAPTION%%></option>';
	const CLASSED_OPTION = '<option value="<%%VALUE%%>"<%%SELECTED%%> class="<%%CLASS%%>"><%%CAPTION%%></option>';
	const EMPTY_OPTION = '<option value=""></option>';
	const SELECT2 = '<script>$j(function() { $j(<%%SELECTOR%%>).select2({ minimumResultsForSearch: 10 }); });</script>';
	const RADIO = '<label class="radio-inline" for="<%%ID%%>"><input type="radio" name="<%%NAME%%>" id="<%%ID%%>" value="<%%VALUE%%>"<%%CHECKED%%>> <%%CAPTION%%></label><%%BREAK%%>';
	const RADIOS = '<div class="radio-group" id="<%%NAME%%>-radios"><%%RADIOS%%></div>';

	/** The caption of a stored value that is not among the options: the value, marked. */
	private function notInList($value) {
		return $value . ' (' . $this->NotInListText . ')';
	}

	/** Whether the selected value is one the options do not hold (and no empty one). */
	private function selectedOutsideList($data) {
		return (string) $this->SelectedData !== '' && !in_array((string) $this->SelectedData, array_map('strval', $data), true);
	}

	private function dropDown($items, $data, $name, $id) {
		$options = $this->AllowNull ? self::EMPTY_OPTION : '';
		// a stored value outside the options is offered as it is, chosen
		if($this->selectedOutsideList($data))
			$options .= self::option($this->SelectedData, $this->notInList($this->SelectedData), true, 'not-in-list');
		foreach($items as $i => $caption) {
			$sel = ((string) $data[$i] === (string) $this->SelectedData);
			$options .= self::option($data[$i], $caption, $sel, $sel ? $this->SelectedClass : '');
		}
		$html = HtmlTemplate::render(self::DROP_DOWN, ['NAME' => $name, 'ID' => $id, 'CLASS' => $this->Class, 'OPTIONS' => SafeHtml::from($options)]);

		if($this->ApplySelect2)
			$html .= HtmlTemplate::render(self::SELECT2, ['SELECTOR' => SafeHtml::json('#' . $id)]);
		return $html;
	}

	private function radios($items, $data, $name) {
		$perLine = max(1, (int) $this->RadiosPerLine);
		$html = '';
		// a stored value outside the options is offered as it is, chosen
		if($this->selectedOutsideList($data)) {
			$items[] = $this->notInList($this->SelectedData);
			$data[count($items) - 1] = $this->SelectedData;
		}
		foreach($items as $i => $caption) {
			$html .= HtmlTemplate::render(self::RADIO, [
				'ID' => $name . '_' . $i,
				'NAME' => $name,
				'VALUE' => $data[$i],
				'CHECKED' => ((string) $data[$i] === (string) $this->SelectedData) ? ' checked' : '',
				'CAPTION' => $caption,
				'BREAK' => SafeHtml::from(($i + 1) % $perLine == 0 ? '<br>' : ''),
			]);
		}
		return HtmlTemplate::render(self::RADIOS, ['NAME' => $name, 'RADIOS' => SafeHtml::from($html)]);
	}

	private function listBox($items, $data, $name, $id) {
		$chosen = self::chosenValues((string) $this->SelectedData, array_map('strval', $data), (string) $this->MultipleSeparator, $others);
		$options = '';
		// stored choices outside the options are offered as they are, chosen
		foreach($others as $other)
			$options .= self::option($other, $this->notInList($other), true, 'not-in-list');
		foreach($items as $i => $caption)
			$options .= self::option($data[$i], $caption, in_array((string) $data[$i], $chosen, true));
		return HtmlTemplate::render(self::LIST_BOX, [
			'NAME' => $name, 'ID' => $id, 'CLASS' => $this->Class, 'SIZE' => max(1, (int) $this->ListBoxHeight), 'OPTIONS' => SafeHtml::from($options),
		]);
	}

	/** an option, its caption as text; $class, when given, is the class of the selected option */
	private static function option($value, $caption, $selected, $class = '') {
		return HtmlTemplate::render($class === '' ? self::OPTION : self::CLASSED_OPTION,
			['VALUE' => $value, 'SELECTED' => $selected ? ' selected' : '', 'CLASS' => $class, 'CAPTION' => $caption]);
	}

	/**
	 * The values of $values that the stored list $stored holds, the choices joined by $separator
	 * (", "). A value may hold the separator itself ("Cherry, red"): at each place of the list the
	 * longest value that stands there whole (followed by the separator or the end) is taken.
	 * $others receives the parts that are none of $values, as they stand between separators.
	 */
	private static function chosenValues($stored, $values, $separator, &$others = []) {
		$others = [];
		$sep = trim($separator) === '' ? ',' : $separator;
		$byLength = array_values(array_unique(array_filter($values, 'strlen')));
		usort($byLength, function($a, $b) { return strlen($b) - strlen($a); });

		$chosen = [];
		$at = 0;
		$length = strlen($stored);
		while($at < $length) {
			// blanks around a choice, as a separator without its blank leaves them
			while($at < $length && $stored[$at] === ' ') $at++;
			$found = null;
			foreach($byLength as $value) {
				if(substr_compare($stored, $value, $at, strlen($value)) !== 0) continue;
				$end = $at + strlen($value);
				$rest = ltrim(substr($stored, $end), ' ');
				if($end == $length || $rest === '' || strpos($rest, trim($sep)) === 0) { $found = $value; break; }
			}
			if($found !== null) {
				$chosen[] = $found;
				$at += strlen($found);
			}
			// on to the next separator
			$next = strpos($stored, trim($sep), $at);
			if($found === null) {
				$other = trim($next === false ? substr($stored, $at) : substr($stored, $at, $next - $at), ' ');
				if($other !== '' && !in_array($other, $others, true)) $others[] = $other;
			}
			if($next === false) break;
			$at = $next + strlen(trim($sep));
		}
		return $chosen;
	}
}
