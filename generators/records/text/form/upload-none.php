<?php
	$templateCode = str_replace('<%%UPLOADFILE({{FIELD}})%%>', '', $templateCode);
