<?php
	function htmlRadioGroup($name, $arrValue, $arrCaption, $selectedValue, $selClass = 'text-primary', $class = '', $separator = '<br>') {
		if(!is_array($arrValue)) return '';

		ob_start();
		?>
		<div class="radio %%CLASS%%"><label>
			<input type="radio" name="%%NAME%%" id="%%ID%%" value="%%VALUE%%"%%CHECKED%%> %%LABEL%%
		</label></div>
		<?php
		$template = ob_get_clean();

		$out = '';
		for($i = 0; $i < count($arrValue); $i++) {
			$selected = ($arrValue[$i] == $selectedValue);
			$out .= str_replace(
				['%%CLASS%%', '%%NAME%%', '%%ID%%', '%%VALUE%%', '%%LABEL%%', '%%CHECKED%%'],
				[
					html_attr($selected ? $selClass : $class),
					html_attr($name),
					html_attr($name . $i),
					html_attr($arrValue[$i]),
					$arrCaption[$i],
					$selected ? ' checked' : ''
				],
				$template
			);
		}

		return $out;
	}
	########################################################################
	function htmlSelect($name, $arrValue, $arrCaption, $selectedValue, $class = '', $selectedClass = '') {
		if($selectedClass == '') $selectedClass = $class;
		if(!is_array($arrValue)) return '';

		$out = '<select name="' . html_attr($name) . '" id="' . html_attr($name) . '">';
		for($i = 0; $i < count($arrValue); $i++) {
			$out .= '<option value="' . html_attr($arrValue[$i]) . '"' .
				($arrValue[$i] == $selectedValue ? ' selected class="' . html_attr($class) . '"' : ' class="' . html_attr($selectedClass) . '"') .
				'>' . html_attr($arrCaption[$i]) . '</option>';
		}
		$out .= '</select>';

		return $out;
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

		$out = '<select class="form-control" name="' . html_attr($name) . '" id="' . html_attr($name) . '">';
		if(is_array($arrValue)) {
			for($i = 0; $i < count($arrValue); $i++) {
				$out .= '<option value="' . html_attr($arrValue[$i]) . '" ' .
					($arrValue[$i] == $selectedValue ? 'selected class="' . html_attr($selectedClass) . '"' : 'class="' . html_attr($class) . '"') .
					'>' . html_attr($arrCaption[$i]) . '</option>';
			}
		}
		$out .= '</select>';

		return $out;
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
