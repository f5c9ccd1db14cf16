<?php

	// process translations
	$templateCode = parseTemplate($templateCode);

	// populate autoCloseParentTables
	$lookupFields = getLookupFields()[{{TABLE_LITERAL}}] ?? [];
	$autoCloseParentTables = [];
	foreach($lookupFields as $field => $info) {
		if($info['auto-close']) {
			$autoCloseParentTables[] = $info['parent-table'];
		}
	}
	$templateCode = str_replace('<%%AUTO_CLOSE_PARENT_TABLES%%>', json_encode($autoCloseParentTables, JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP), $templateCode);

	// clear scrap
	$templateCode = str_replace('<%%', '<!-- ', $templateCode);
	$templateCode = str_replace('%%>', ' -->', $templateCode);

	// hide links to inaccessible tables
	if(Request::val('dvprint_x') == '') {
		$templateCode .= "\n\n<script>\$j(function() {\n";
		$arrTables = getTableList();
		foreach($arrTables as $name => $caption) {
			$templateCode .= "\t\$j('#{$name}_link').removeClass('hidden');\n";
			$templateCode .= "\t\$j('#xs_{$name}_link').removeClass('hidden');\n";
		}

		$templateCode .= $jsReadOnly;
		$templateCode .= $jsEditable;

		// {{NEW_RECORD_BLOCK}}
		$templateCode.="\n});</script>\n";
	}

	// {{AUTOFILL}}
	$templateCode .= $lookups;

	// handle enforced parent values for read-only lookup fields
	$filterField = Request::val('FilterField');
	$filterOperator = Request::val('FilterOperator');
	$filterValue = Request::val('FilterValue');
	// {{ENFORCED_PARENTS}}

	// don't include blank images in lightbox gallery
	$templateCode = preg_replace('/blank.gif" data-lightbox=".*?"/', 'blank.gif"', $templateCode);

	// don't display empty email links
	$templateCode=preg_replace('/<a .*?href="mailto:".*?<\/a>/', '', $templateCode);

	/* default field values */
	$rdata = $jdata = get_defaults({{TABLE_LITERAL}});
	if($hasSelectedId) {
		$jdata = get_joined_record({{TABLE_LITERAL}}, $selectedId);
		if($jdata === false) $jdata = get_defaults({{TABLE_LITERAL}});
		$rdata = $row;
	}
	$templateCode .= loadView({{CACHE_VIEW_LITERAL}}, ['rdata' => $rdata, 'jdata' => $jdata]);

	// hook: {{TABLE}}_dv
	if(function_exists({{DV_HOOK_LITERAL}})) {
		$args = [];
		{{TABLE}}_dv(($hasSelectedId ? $selectedId : FALSE), getMemberInfo(), $templateCode, $args);
	}

	return $templateCode;
}
