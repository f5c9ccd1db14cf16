<?php
	// {{FILTERERS_BEFORE}}
	$data = [
		// {{ENTRIES}}
	];
	// {{FILTERERS_AFTER}}

	// {{INPUT_CHECKS}}
	// {{REQUIRED_CHECKS}}
