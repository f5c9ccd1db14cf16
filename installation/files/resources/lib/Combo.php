<?php
/**
 * A list control built from parallel arrays of captions (ListItem) and
 * values (ListData): a drop-down (ListType 0), radio buttons (2) or a
 * multiple-choice list box (3). Render() leaves the markup in HTML.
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

	private function dropDown($items, $data, $name, $id) {
		$html = '<select name="' . self::h($name) . '" id="' . self::h($id) . '" class="' . self::h($this->Class) . '">';
		if($this->AllowNull) $html .= '<option value=""></option>';
		foreach($items as $i => $caption) {
			$sel = ((string) $data[$i] === (string) $this->SelectedData);
			$cls = ($sel && $this->SelectedClass !== '') ? ' class="' . self::h($this->SelectedClass) . '"' : '';
			$html .= '<option value="' . self::h($data[$i]) . '"' . ($sel ? ' selected' : '') . $cls . '>' . self::h($caption) . '</option>';
		}
		$html .= '</select>';

		if($this->ApplySelect2)
			$html .= '<script>$j(function() { $j(' . json_encode('#' . $id, JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP) . ').select2({ minimumResultsForSearch: 10 }); });</script>';
		return $html;
	}

	private function radios($items, $data, $name) {
		$perLine = max(1, (int) $this->RadiosPerLine);
		$html = '';
		foreach($items as $i => $caption) {
			$rid = $name . '_' . $i;
			$sel = ((string) $data[$i] === (string) $this->SelectedData);
			$html .= '<label class="radio-inline" for="' . self::h($rid) . '"><input type="radio" name="' . self::h($name)
				. '" id="' . self::h($rid) . '" value="' . self::h($data[$i]) . '"' . ($sel ? ' checked' : '') . '> '
				. self::h($caption) . '</label>';
			if(($i + 1) % $perLine == 0) $html .= '<br>';
		}
		return '<div class="radio-group" id="' . self::h($name) . '-radios">' . $html . '</div>';
	}

	private function listBox($items, $data, $name, $id) {
		$chosen = self::chosenValues((string) $this->SelectedData, array_map('strval', $data), (string) $this->MultipleSeparator);
		$html = '<select multiple name="' . self::h($name) . '[]" id="' . self::h($id) . '" class="' . self::h($this->Class)
			. '" size="' . max(1, (int) $this->ListBoxHeight) . '">';
		foreach($items as $i => $caption) {
			$sel = in_array((string) $data[$i], $chosen, true);
			$html .= '<option value="' . self::h($data[$i]) . '"' . ($sel ? ' selected' : '') . '>' . self::h($caption) . '</option>';
		}
		return $html . '</select>';
	}

	/**
	 * The values of $values that the stored list $stored holds, the choices joined by $separator
	 * (", "). A value may hold the separator itself ("Cherry, red"): at each place of the list the
	 * longest value that stands there whole (followed by the separator or the end) is taken.
	 */
	private static function chosenValues($stored, $values, $separator) {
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
			if($next === false) break;
			$at = $next + strlen(trim($sep));
		}
		return $chosen;
	}

	private static function h($s) {
		return htmlspecialchars((string) $s, ENT_QUOTES | ENT_SUBSTITUTE, defined('datalist_db_encoding') ? datalist_db_encoding : 'UTF-8');
	}
}
