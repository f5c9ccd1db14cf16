<?php
/**
 * A lookup list: the rows of Query (key, caption) as a drop-down (ListType 0)
 * or radio buttons (2). Render() leaves the markup in HTML and the caption of
 * the selected key in MatchText. The record forms also use an object of this
 * class as a plain holder of SelectedData, HTML and MatchText.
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
		$html = '';
		foreach($this->ListData as $i => $key) {
			$sel = ((string) $key === (string) $this->SelectedData);
			if($sel) $this->MatchText = self::h($this->ListItem[$i]);
			if((int) $this->ListType === 2) {
				$rid = $name . '_' . $i;
				$html .= '<div class="radio"><label for="' . self::h($rid) . '"><input type="radio" name="' . self::h($name) . '" id="'
					. self::h($rid) . '" value="' . self::h($key) . '"' . ($sel ? ' checked' : '') . '> ' . self::h($this->ListItem[$i]) . '</label></div>';
			} else {
				$html .= '<option value="' . self::h($key) . '"' . ($sel ? ' selected' : '') . '>' . self::h($this->ListItem[$i]) . '</option>';
			}
		}

		if((int) $this->ListType === 2) {
			$this->HTML = $html;
		} else {
			$empty = $this->AllowNull ? '<option value=""></option>' : '';
			$this->HTML = '<select name="' . self::h($name) . '" id="' . self::h($name) . '" class="' . self::h($this->Class) . '">' . $empty . $html . '</select>';
		}
	}

	private static function h($s) {
		return htmlspecialchars((string) $s, ENT_QUOTES | ENT_SUBSTITUTE, defined('datalist_db_encoding') ? datalist_db_encoding : 'UTF-8');
	}
}
