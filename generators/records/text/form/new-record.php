<?php
		if(!$hasSelectedId) {
			/* {{FIELDS}} */
		}

