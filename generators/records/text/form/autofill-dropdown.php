<?php
	$templateCode .= "\t{{FIELD}}_update_autofills$rnd1 = function() {\n";
	$templateCode .= "\t\t\$j.ajax({\n";
	/* {{REQUEST}} */
	$templateCode .= "\t\t});\n";
	$templateCode .= "\t};\n";
	if(!$dvprint) $templateCode .= "\tif(\$j('#{{FIELD}}_caption').length) \$j('#{{FIELD}}_caption').click(function() { {{FIELD}}_update_autofills$rnd1(); });\n";

