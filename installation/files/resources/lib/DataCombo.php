<?php
/**
 * A lookup list: the rows of Query (key, caption) as a drop-down (ListType 0)
 * or radio buttons (2). Render() leaves the markup in HTML and the caption of
 * the selected key in MatchText (HTML that shows the caption as text). The
 * record forms also use an object of this class as a plain holder of
 * SelectedData, HTML and MatchText.
 */
class DataCombo {
	public $Query = '';
	public $table = '';
	public $parent_table = '';
	public $SelectName = '';
	public $ListType = 0;
	public $AllowNull = true;
	public $SelectedData = '';
	public $HTML = '';
	public $MatchText = '';
	public $Class = 'form-control';
	/** Keys and captions read by Render(). */
	public $ListData = [];
	public $ListItem = [];

	public function Render() {
		$this->ListData = [];
		$this->ListItem = [];
		$this->MatchText = '';

		// a caption that shows a TIMESTAMP (read in UTC) shows the wall time typed
		$reading = (function_exists('timestamp_readings') ? (timestamp_readings((string) $this->table)[(string) $this->SelectName] ?? null) : null);
		if(trim($this->Query) !== '' && function_exists('sql')) {
			$eo = ['silentErrors' => true];
			$res = sql($this->Query, $eo);
			while($res && ($row = db_fetch_row($res))) {
				$this->ListData[] = $row[0];
				$caption = isset($row[1]) ? $row[1] : $row[0];
				$this->ListItem[] = ($reading !== null ? wall_timestamp_caption($reading, $caption) : $caption);
			}
		}

		$name = (string) $this->SelectName;
		$radio = ((int) $this->ListType === 2);
		$html = '';
		foreach($this->ListData as $i => $key) {
			$sel = ((string) $key === (string) $this->SelectedData);
			$caption = $this->ListItem[$i];
			if($sel) $this->MatchText = HtmlTemplate::render('<%%CAPTION%%>', ['CAPTION' => $caption]);
			$html .= HtmlTemplate::render($radio ? self::RADIO : self::OPTION, [
				'ID' => $name . '_' . $i, 'NAME' => $name, 'VALUE' => $key, 'CAPTION' => $caption,
				'CHOSEN' => $sel ? ($radio ? ' checked' : ' selected') : '',
			]);
		}

		$this->HTML = $radio ? $html : HtmlTemplate::render(self::DROP_DOWN, [
			'NAME' => $name, 'CLASS' => $this->Class,
			'EMPTY' => SafeHtml::from($this->AllowNull ? '<option value=""></option>' : ''),
			'OPTIONS' => SafeHtml::from($html),
		]);
	}

	const DROP_DOWN = '<select name="<%%NAME%%>" id="<%%NAME%%>" class="<%%CLASS%%>"><%%EMPTY%%><%%OPTIONS%%></select>';
	const OPTION = '<option value="<%%VALUE%%>"<%%CHOSEN%%>><%%CAPTION%%></option>';
	const RADIO = '<div class="radio"><label for="<%%ID%%>"><input type="radio" name="<%%NAME%%>" id="<%%ID%%>" value="<%%VALUE%%>"<%%CHOSEN%%>> <%%CAPTION%%></label></div>';
}
