<?php
	if($dvprint) {
		$templateCode .= "\t\t\turl: '{{TABLE}}_autofill.php?rnd1=$rnd1&mfk={{FIELD}}&id=' + encodeURIComponent(" . json_encode((string) ($urow[{{FIELD_LITERAL}}]), JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP) . "),\n";
		$templateCode .= "\t\t\tcontentType: 'application/x-www-form-urlencoded; charset=" . datalist_db_encoding . "',\n";
		$templateCode .= "\t\t\ttype: 'GET'\n";
	} else {
		$templateCode .= "\t\t\turl: '{{TABLE}}_autofill.php?rnd1=$rnd1&mfk={{FIELD}}&id=' + encodeURIComponent(Dravona.current_{{FIELD}}{$rnd1}.value),\n";
		$templateCode .= "\t\t\tcontentType: 'application/x-www-form-urlencoded; charset=" . datalist_db_encoding . "',\n";
		$templateCode .= "\t\t\ttype: 'GET',\n";
		$templateCode .= "\t\t\tbeforeSend: function() { \$j('#{{FIELD}}$rnd1').prop('disabled', true); },\n";
		$templateCode .= "\t\t\tcomplete: function() { " . (($allowInsert || $allowUpdate) ? "\$j('#{{FIELD}}$rnd1').prop('disabled', false); " : "\$j('#{{FIELD}}$rnd1').prop('disabled', true); ") . " \$j(window).resize(); }\n";
	}
