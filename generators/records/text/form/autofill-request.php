<?php
	$templateCode .= "\t\t\turl: '{{TABLE}}_autofill.php?rnd1=$rnd1&mfk={{FIELD}}&id=' + encodeURIComponent(\$j('#{{FIELD}}$rnd1').val()),\n";
	$templateCode .= "\t\t\tcontentType: 'application/x-www-form-urlencoded; charset=" . datalist_db_encoding . "',\n";
	$templateCode .= "\t\t\ttype: 'GET',\n";
	$templateCode .= "\t\t\tbeforeSend: function() { \$j('#{{FIELD}}$rnd1').prop('disabled', true); },\n";
	$templateCode .= "\t\t\tcomplete: function() { " . (($allowInsert || $allowUpdate) ? "\$j('#{{FIELD}}$rnd1').prop('disabled', false); " : "\$j('#{{FIELD}}$rnd1').prop('disabled', true); ") . " \$j(window).resize(); }\n";
