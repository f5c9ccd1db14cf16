<?php

	// process images
	/* {{FIELDS}} */
