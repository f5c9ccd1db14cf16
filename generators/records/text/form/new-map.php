<?php
		$templateCode = str_replace('<%%GOOGLEMAP({{FIELD}})%%>', html_attr({{DEFAULT_LITERAL}}), $templateCode);
		$templateCode = str_replace('<%%GOOGLEMAPTHUMB({{FIELD}})%%>', 'blank.gif', $templateCode);
		$templateCode = str_replace('<%%GOOGLEMAPPINPOINT({{FIELD}})%%>', '', $templateCode);
		$templateCode = str_replace('<%%GOOGLEMAPTHUMBPINPOINT({{FIELD}})%%>', 'blank.gif', $templateCode);
