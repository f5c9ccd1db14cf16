<?php

	// delete file stored in the '{{FIELD}}' field
	UploadedFile::release('{{TABLE}}', '{{FIELD}}', $stored_files['{{FIELD}}'] ?? '', {{DIR}}, {{THUMBNAILS}});
