<?php
		// {{OWNER}}

		if(tableInsert({{CHILD_LITERAL}}, $data, $recordOwner, $errorMessage) === false)
			UploadedFile::discardWritten();
		else
			UploadedFile::keepWritten();
