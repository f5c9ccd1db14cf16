<?php
	$jsReadOnly .= "\t" . '$j(\'#{{FIELD}}\').prop(\'disabled\', true);' . "\n";
