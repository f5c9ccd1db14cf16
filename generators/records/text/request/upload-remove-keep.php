<?php
			'remove' => function($selected_id) {
				// do nothing: preserve removed files on server.
