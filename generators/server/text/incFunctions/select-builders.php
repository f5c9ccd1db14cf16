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
		// (the selected option takes $class, the others $selectedClass)
		if($selectedClass == '') $selectedClass = $class;
		if(!is_array($arrValue)) return '';
		return HtmlTemplate::render('<select name="<%%NAME%%>" id="<%%NAME%%>"><%%OPTIONS%%></select>', [
			'NAME' => $name, 'OPTIONS' => select_options($arrValue, $arrCaption, $selectedValue, $class, $selectedClass),
		]);
	}
	########################################################################
	function htmlSQLSelect($name, $sql, $selectedValue, $class = '', $selectedClass = '') {
		$choices = sql_select_choices($sql, []);
		return $choices ? htmlSelect($name, $choices[0], $choices[1], $selectedValue, $class, $selectedClass) : '';
	}
	########################################################################
	function bootstrapSelect($name, $arrValue, $arrCaption, $selectedValue, $class = '', $selectedClass = '') {
		// (the selected option takes $selectedClass, the others $class: the other way round than htmlSelect())
		if($selectedClass == '') $selectedClass = $class;
		return HtmlTemplate::render('<select class="form-control" name="<%%NAME%%>" id="<%%NAME%%>"><%%OPTIONS%%></select>', [
			'NAME' => $name, 'OPTIONS' => select_options($arrValue, $arrCaption, $selectedValue, $selectedClass, $class),
		]);
	}
	########################################################################
	function bootstrapSQLSelect($name, $sql, $selectedValue, $class = '', $selectedClass = '') {
		$choices = sql_select_choices($sql, ['silentErrors' => true]);
		return $choices ? bootstrapSelect($name, $choices[0], $choices[1], $selectedValue, $class, $selectedClass) : '';
	}
	########################################################################
	// The <option>s of a list of htmlSelect() or bootstrapSelect(): the class $selectedClass on the
	// option of $selectedValue, $otherClass on the others; captions are text.
	function select_options($arrValue, $arrCaption, $selectedValue, $selectedClass, $otherClass) {
		$options = '';
		if(is_array($arrValue)) {
			for($i = 0; $i < count($arrValue); $i++) {
				$selected = ($arrValue[$i] == $selectedValue);
				$options .= HtmlTemplate::render('<option value="<%%VALUE%%>"<%%SELECTED%%> class="<%%CLASS%%>"><%%CAPTION%%></option>', [
					'VALUE' => $arrValue[$i], 'SELECTED' => $selected ? ' selected' : '', 'CLASS' => $selected ? $selectedClass : $otherClass, 'CAPTION' => $arrCaption[$i],
				]);
			}
		}
		return SafeHtml::from($options);
	}
	########################################################################
	// The values and captions of a list from a query's first two columns, after an empty choice:
	// [values, captions]; null when the query failed.
	function sql_select_choices($sql, $eo) {
		if(!$res = sql($sql, $eo)) return null;
		$values = [''];
		$captions = [''];
		while($row = db_fetch_row($res)) {
			$values[] = $row[0];
			$captions[] = $row[1];
		}
		return [$values, $captions];
	}
