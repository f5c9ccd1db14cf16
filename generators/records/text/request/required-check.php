<?php
	if($data[{{FIELD}}] === '') {
		UploadedFile::discardWritten();
		echo StyleSheet() . "\n\n<div class=\"alert alert-danger\">{$Translation['error:']} '" . {{CAPTION}} . "': {$Translation['field not null']}<br><br>";
		echo '<a href="" onclick="history.go(-1); return false;">' . $Translation['< back'] . '</a></div>';
		exit;
	}
