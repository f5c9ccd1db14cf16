<?php
	if($dvprint) {
		$templateCode .= "\t{{FIELD}}_update_autofills$rnd1 = function() {\n";
		$templateCode .= "\t\t\$j.ajax({\n";
		$templateCode .= "\t\t\turl: '{{TABLE}}_autofill.php?rnd1=$rnd1&mfk={{FIELD}}&id=' + encodeURIComponent(" . json_encode((string) ($urow[{{FIELD_LITERAL}}]), JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP) . "),\n";
		$templateCode .= "\t\t\tcontentType: 'application/x-www-form-urlencoded; charset=" . datalist_db_encoding . "', type: 'GET'\n";
		$templateCode .= "\t\t});\n";
		$templateCode .= "\t};\n";
		$templateCode .= "\t{{FIELD}}_update_autofills$rnd1();\n";
	} else {
		$templateCode .= "\n\t{{FIELD}}_update_autofills$rnd1 = function() {\n";
		$templateCode .= "\t\tvar e_{{FIELD}} = '';\n";
		$templateCode .= "\t\tvar x = \$j('[name={{FIELD}}]');\n";
		$templateCode .= "\t\t\n";
		$templateCode .= "\t\tfor(var i = 0; i < x.length; i++)\n";
		$templateCode .= "\t\t\tif(x.eq(i).prop('checked')) { e_{{FIELD}}=x.eq(i).val(); break; }\n";
		$templateCode .= "\t\t\$j.ajax({\n";
		$templateCode .= "\t\t\turl: '{{TABLE}}_autofill.php?rnd1=$rnd1&mfk={{FIELD}}&id=' + encodeURIComponent(e_{{FIELD}}),\n";
		$templateCode .= "\t\t\tcontentType: 'application/x-www-form-urlencoded; charset=" . datalist_db_encoding . "'\n";
		$templateCode .= "\t\t});\n";
		$templateCode .= "\t};\n";
		$templateCode .= "\tif(\$j('[name={{FIELD}}]').length) {{FIELD}}_update_autofills$rnd1();\n";
		$templateCode .= "\tvar x = \$j('[name={{FIELD}}]');\n";
		$templateCode .= "\tfor(var i = 0; i < x.length; i++) {\n";
		$templateCode .= "\t\tx.eq(i).click(function() { {{FIELD}}_update_autofills$rnd1(); });\n";
		$templateCode .= "\t}\n";
	}
