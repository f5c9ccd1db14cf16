<?php
	function quick_search_html($search_term, $label, $separate_dv = true) {
		global $Translation;

		// the script of the two buttons (fixed code, no value in it)
		if($separate_dv) {
			$reset_selection = "document.forms[0].SelectedID.value = '';";
		} else {
			$reset_selection = "document.forms[0].setAttribute('novalidate', 'novalidate');";
		}
		$reset_selection .= ' document.forms[0].NoDV.value=1; return true;';

		$template = <<<EOT
		<div class="input-group" id="quick-search">
			<input type="text" id="SearchString" name="SearchString" value="<%%SEARCH%%>" class="form-control" placeholder="<%%LABEL%%>">
			<span class="input-group-btn">
				<button name="Search_x" value="1" id="Search" type="submit" onClick="{$reset_selection}" class="btn btn-default" title="<%%LABEL%%>"><i class="glyphicon glyphicon-search"></i></button>
				<button name="ClearQuickSearch" value="1" id="ClearQuickSearch" type="submit" onClick="\$j('#SearchString').val(''); {$reset_selection}" class="btn btn-default" title="<%%CLEAR_LABEL%%>"><i class="glyphicon glyphicon-remove-circle"></i></button>
			</span>
		</div>
EOT;
		return HtmlTemplate::render($template, ['SEARCH' => SafeHtml::typed($search_term), 'LABEL' => $label, 'CLEAR_LABEL' => $Translation['Reset Filters']]);
	}
