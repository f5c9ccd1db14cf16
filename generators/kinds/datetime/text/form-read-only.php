<?php
	/* {{#DATE}} */
	$jsReadOnly .= "\t" . '$j(\'#{{FIELD}}\').prop(\'readonly\', true);' . "\n";
	$jsReadOnly .= "\t" . '$j(\'#{{FIELD}}-dd, #{{FIELD}}-mm, #{{FIELD}}\').prop(\'disabled\', true).css({ color: \'#555\', backgroundColor: \'#fff\' });' . "\n";
	/* {{/DATE}} */
	/* {{#DATETIME}} */
	$jsReadOnly .= "\t" . '$j(\'#{{FIELD}}\').parents(\'.input-group\').replaceWith(dvStatic("{{FIELD}}", $j(\'#{{FIELD}}\').val()));' . "\n";
	/* {{/DATETIME}} */
