<?php
		'{{FIELD}}' => Request::fileUpload('{{FIELD}}', [
			'maxSize' => {{MAX_SIZE}},
			'types' => {{TYPES}},
			'noRename' => {{NO_RENAME}},
			'dir' => {{DIR}},
			// {{#NAME_LENGTH}}
			'maxLength' => {{LENGTH}},
			// {{/NAME_LENGTH}}
			// {{#UPDATING}}
			'id' => $selected_id,
			// {{/UPDATING}}
			'success' => function($name, $selected_id) {
				// {{#THUMBNAIL_TV}}
				Thumbnail::create($name, getThumbnailSpecs('{{TABLE}}', '{{FIELD}}', 'tv'));
				// {{/THUMBNAIL_TV}}
				// {{#THUMBNAIL_DV}}
				Thumbnail::create($name, getThumbnailSpecs('{{TABLE}}', '{{FIELD}}', 'dv'));
				// {{/THUMBNAIL_DV}}
			},
			// {{^UPDATING}}
			// a copy whose file the person ticked for removal takes none
			'removeOnRequest' => {{REMOVE_ON_REQUEST}},
			'failure' => function($selected_id, $fileRemoved) use ($copy_source_id) {
				if(!strlen($copy_source_id) || $fileRemoved) return '';

				/* a record saved as a copy of another one takes its own copy of that record's file, named to fit the column */
				return UploadedFile::copy(existing_value('{{TABLE}}', '{{FIELD}}', $copy_source_id), {{DIR}}, {{THUMBNAILS}}, {{NAME_LIMIT}});
			},
			// {{/UPDATING}}
			// {{#UPDATING}}
			'removeOnSuccess' => true,
			'removeOnRequest' => {{REMOVE_ON_REQUEST}},
			'remove' => function($selected_id) use (&$files_to_release) {
				// the old file is let go once the record no longer names it (UploadedFile::letGo())
				$files_to_release[] = ['field' => '{{FIELD}}', 'name' => existing_value('{{TABLE}}', '{{FIELD}}', $selected_id)];
			},
			'failure' => function($selected_id, $fileRemoved) {
				if($fileRemoved) return '';
				return existing_value('{{TABLE}}', '{{FIELD}}', $selected_id);
			},
			// {{/UPDATING}}
		]),
