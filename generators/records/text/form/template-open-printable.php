<?php
	if($dvprint) {
		$template_file = is_file("./{$templateDVP}") ? "./{$templateDVP}" : {{DVP_LITERAL}};
		$templateCode = @file_get_contents($template_file);
	} else {
		$template_file = is_file("./{$templateDV}") ? "./{$templateDV}" : {{DV_LITERAL}};
		$templateCode = @file_get_contents($template_file);
	}
