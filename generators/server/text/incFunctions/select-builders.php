<?php
	function htmlRadioGroup($name, $arrValue, $arrCaption, $selectedValue, $selClass = 'text-primary', $class = '', $separator = '<br>') {
		// a caption is text; a SafeHtml caption (a text of the application) is shown as its markup
		if(!is_array($arrValue)) return '';

		$template = <<<'HTML'
		<div class="radio <%%CLASS%%>"><label>
			<input type="radio" name="<%%NAME%%>" id="<%%ID%%>" value="<%%VALUE%%>"<%%CHECKED%%>> <%%LABEL%%>
		</label></div>

HTML;

		$out = '';
		for($i = 0; $i < count($arrValue); $i++) {
			$selected = ($arrValue[$i] == $selectedValue);
			$out .= HtmlTemplate::render($template, [
				'CLASS' => $selected ? $selClass : $class,
				'NAME' => $name,
				'ID' => $name . $i,
				'VALUE' => $arrValue[$i],
				'LABEL' => $arrCaption[$i],
				'CHECKED' => $selected ? ' checked' : '',
			]);
		}

		return $out;
	}
	########################################################################
	function htmlSelect($name, $arrValue, $arrCaption, $selectedValue, $class = '', $selectedClass = '') {
		if($selectedClass == '') $selectedClass = $class;
		if(!is_array($arrValue)) return '';

		$options = '';
		for($i = 0; $i < count($arrValue); $i++) {
			$selected = ($arrValue[$i] == $selectedValue);
			$options .= HtmlTemplate::render('<option value="<%%VALUE%%>"<%%SELECTED%%> class="<%%CLASS%%>"><%%CAPTION%%></option>', [
				'VALUE' => $arrValue[$i], 'SELECTED' => $selected ? ' selected' : '', 'CLASS' => $selected ? $class : $selectedClass, 'CAPTION' => $arrCaption[$i],
			]);
		}

		return HtmlTemplate::render('<select name="<%%NAME%%>" id="<%%NAME%%>"><%%OPTIONS%%></select>', ['NAME' => $name, 'OPTIONS' => SafeHtml::from($options)]);
	}
	########################################################################
	function htmlSQLSelect($name, $sql, $selectedValue, $class = '', $selectedClass = '') {
		$arrVal = [''];
		$arrCap = [''];
		$eo = [];
		if(!$res = sql($sql, $eo)) return '';

		while($row = db_fetch_row($res)) {
			$arrVal[] = $row[0];
			$arrCap[] = $row[1];
		}

		return htmlSelect($name, $arrVal, $arrCap, $selectedValue, $class, $selectedClass);
	}
	########################################################################
	function bootstrapSelect($name, $arrValue, $arrCaption, $selectedValue, $class = '', $selectedClass = '') {
		if($selectedClass == '') $selectedClass = $class;

		$options = '';
		if(is_array($arrValue)) {
			for($i = 0; $i < count($arrValue); $i++) {
				$selected = ($arrValue[$i] == $selectedValue);
				$options .= HtmlTemplate::render('<option value="<%%VALUE%%>"<%%SELECTED%%> class="<%%CLASS%%>"><%%CAPTION%%></option>', [
					'VALUE' => $arrValue[$i], 'SELECTED' => $selected ? ' selected' : '', 'CLASS' => $selected ? $selectedClass : $class, 'CAPTION' => $arrCaption[$i],
				]);
			}
		}

		return HtmlTemplate::render('<select class="form-control" name="<%%NAME%%>" id="<%%NAME%%>"><%%OPTIONS%%></select>', ['NAME' => $name, 'OPTIONS' => SafeHtml::from($options)]);
	}
	########################################################################
	function bootstrapSQLSelect($name, $sql, $selectedValue, $class = '', $selectedClass = '') {
		$arrVal = [''];
		$arrCap = [''];
		$eo = ['silentErrors' => true];
		if(!$res = sql($sql, $eo)) return '';

		while($row = db_fetch_row($res)) {
			$arrVal[] = $row[0];
			$arrCap[] = $row[1];
		}

		return bootstrapSelect($name, $arrVal, $arrCap, $selectedValue, $class, $selectedClass);
	}
