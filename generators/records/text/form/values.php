<?php

	// process values
	if($hasSelectedId) {
		/* {{SELECTED}} */
	} else {
		/* {{NEW}} */
	}
