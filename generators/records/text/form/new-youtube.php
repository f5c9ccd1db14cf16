<?php
		$templateCode = str_replace('<%%YOUTUBE({{FIELD}})%%>', html_attr({{DEFAULT_LITERAL}}), $templateCode);
		$templateCode = str_replace('<%%YOUTUBETHUMB({{FIELD}})%%>', 'blank.gif', $templateCode);
