<?php
	$template_file = is_file("./{$templateDV}") ? "./{$templateDV}" : {{DV_LITERAL}};
	$templateCode = @file_get_contents($template_file);
