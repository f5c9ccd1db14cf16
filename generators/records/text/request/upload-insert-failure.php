<?php
			'failure' => function($selected_id, $fileRemoved) use ($copy_source_id) {
				if(!strlen($copy_source_id)) return '';

				/* a record saved as a copy of another one takes its own copy of that record's file */
				return UploadedFile::copy(existing_value({{TABLE}}, {{FIELD}}, $copy_source_id), {{DIR}}, {{THUMBNAILS}});
			},
