<?php

	// delete file stored in the {{FIELD}} field
	UploadedFile::release({{TABLE_LITERAL}}, {{FIELD}}, $stored_files[{{FIELD}}] ?? '', {{DIR}}, {{THUMBNAILS}});
