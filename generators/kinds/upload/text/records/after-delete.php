<?php

	// the file stored in the '{{FIELD}}' field is let go
	UploadedFile::letGo('{{TABLE}}', '{{FIELD}}', $stored_files['{{FIELD}}'] ?? '');
