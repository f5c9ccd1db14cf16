<?php
	$templateCode = str_replace('<%%UPLOADFILE({{FIELD}})%%>', ($noUploads ? '' : "<div>{$Translation['upload image']}</div>" . {{INPUT_LITERAL}}), $templateCode);
