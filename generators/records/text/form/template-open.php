<?php

	// code for template based detail view forms

	// open the detail view template
	/* {{OPEN}} */

