<?php
		$jsReadOnly .= "\t" . {{JS_LITERAL}} . "\n";
