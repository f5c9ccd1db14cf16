<?php
		{{FIELD}} => Request::fileUpload({{FIELD}}, [
			'maxSize' => {{MAX_SIZE}},
			'types' => {{TYPES}},
			'noRename' => {{NO_RENAME}},
			'dir' => {{DIR}},
			// {{MAX_LENGTH}}
			// {{RECORD_ID}}
			'success' => function($name, $selected_id) {
				// {{THUMBNAIL_TV}}
				// {{THUMBNAIL_DV}}
			},
			// {{FAILURE}}
		]),
