<?php
			'{{FIELD}}' => UploadedFile::copy($row['{{FIELD}}'], {{DIR}}, {{THUMBNAILS}}, {{NAME_LIMIT}}),
