<?php
/**
 * Day, month and year selectors of a date field. The selectors submit as
 * <field>Day, <field>Month and <field>Year (read back by
 * Request::dateComponents) and carry the ids <field>-dd, <field>-mm and
 * <field> (the year) that the client script addresses; a clear control
 * (class "fd-date-clearer", data-for the field) empties all three.
 */
class DateCombo {
	public $DateFormat = 'ymd';
	public $MinYear = 1900;
	public $MaxYear = 2100;
	public $DefaultDate = '';
	public $MonthNames = 'January,February,March,April,May,June,July,August,September,October,November,December';
	public $NamePrefix = '';
	public $CSSOptionClass = '';
	public $CSSSelectedClass = '';

	/** The editable selectors, or with $readOnly the date as text ('' when unset). */
	public function GetHTML($readOnly = false) {
		list($y, $m, $d) = $this->date();
		$order = $this->order();

		// a stored value that is no date (the zero date, a day that the month lacks) is shown as
		// stored where the date is text, and named on the drop-downs (data-stored) for the form's note
		$stored = trim((string) $this->DefaultDate);
		$odd = (!$y && $stored !== '');
		if($readOnly) {
			if($odd) return HtmlTemplate::render('<%%DATE%%>', ['DATE' => $stored]);
			if(!$y) return '';
			$sep = defined('datalist_date_separator') ? datalist_date_separator : '/';
			$vals = ['d' => sprintf('%02d', $d), 'm' => sprintf('%02d', $m), 'y' => sprintf('%04d', $y)];
			return HtmlTemplate::render('<%%DATE%%>', ['DATE' => implode($sep, array_map(function($k) use ($vals) { return $vals[$k]; }, $order))]);
		}

		$f = (string) $this->NamePrefix;
		$months = array_map('trim', explode(',', (string) $this->MonthNames));

		$min = (int) $this->MinYear; $max = (int) $this->MaxYear;
		if($min > $max) list($min, $max) = [$max, $min];
		// a stored year outside the range is offered all the same, so that saving keeps it
		if($y && $y < $min) $min = $y;
		if($y && $y > $max) $max = $y;

		$selects = [];
		$selects['d'] = $this->select($f . 'Day', $f . '-dd', range(1, 31), range(1, 31), $d);
		$selects['m'] = $this->select($f . 'Month', $f . '-mm', range(1, 12), array_map(function($i) use ($months) {
			return isset($months[$i - 1]) && $months[$i - 1] !== '' ? $months[$i - 1] : $i;
		}, range(1, 12)), $m);
		$selects['y'] = $this->select($f . 'Year', $f, range($max, $min), range($max, $min), $y);

		$html = '';
		foreach($order as $k) $html .= $selects[$k] . ' ';
		return HtmlTemplate::render(self::SELECTORS, ['FIELD' => $f, 'STORED' => $odd ? $stored : '', 'SELECTS' => SafeHtml::from($html)]);
	}

	const SELECTORS = '<div class="input-group date-combo" id="<%%FIELD%%>-date-combo" data-stored="<%%STORED%%>"><div class="form-inline"><%%SELECTS%%>'
		. '<button type="button" class="btn btn-default fd-date-clearer" data-for="<%%FIELD%%>" title="Clear">'
		. '<i class="glyphicon glyphicon-remove"></i></button></div></div>';
	const SELECT = '<select name="<%%NAME%%>" id="<%%ID%%>" class="form-control"><option value=""<%%NONE%%>></option><%%OPTIONS%%></select>';
	const OPTION = '<option value="<%%VALUE%%>"<%%SELECTED%%>><%%CAPTION%%></option>';
	const CLASSED_OPTION = '<option value="<%%VALUE%%>"<%%SELECTED%%> class="<%%CLASS%%>"><%%CAPTION%%></option>';

	/** [year, month, day] of DefaultDate, or [0, 0, 0] when it holds no valid date. */
	private function date() {
		if(!preg_match('/^(\d{4})-(\d{1,2})-(\d{1,2})/', (string) $this->DefaultDate, $mt)) return [0, 0, 0];
		list(, $y, $m, $d) = array_map('intval', $mt);
		return ($y > 0 && checkdate($m, $d, $y)) ? [$y, $m, $d] : [0, 0, 0];
	}

	private function order() {
		switch(strtolower((string) $this->DateFormat)) {
			case 'dmy': return ['d', 'm', 'y'];
			case 'mdy': return ['m', 'd', 'y'];
			default: return ['y', 'm', 'd'];
		}
	}

	private function select($name, $id, $values, $captions, $selected) {
		$options = '';
		foreach($values as $i => $v) {
			$options .= HtmlTemplate::render($this->CSSOptionClass !== '' ? self::CLASSED_OPTION : self::OPTION, [
				'VALUE' => $v, 'CAPTION' => $captions[$i], 'CLASS' => $this->CSSOptionClass,
				'SELECTED' => ($selected && (int) $v === (int) $selected) ? ' selected' : '',
			]);
		}
		return HtmlTemplate::render(self::SELECT, ['NAME' => $name, 'ID' => $id, 'NONE' => $selected ? '' : ' selected', 'OPTIONS' => SafeHtml::from($options)]);
	}
}
