<?php
			'remove' => function($selected_id) use (&$files_to_release) {
				// the old file goes once the record no longer names it
				$files_to_release[] = ['field' => {{FIELD}}, 'name' => existing_value({{TABLE}}, {{FIELD}}, $selected_id), 'dir' => {{DIR}}, 'thumbnails' => {{THUMBNAILS}}];
