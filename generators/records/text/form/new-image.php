<?php
		$templateCode = str_replace('<%%VALUE({{FIELD}})%%>', 'blank.gif', $templateCode);
		$templateCode = str_replace('<%%URLVALUE({{FIELD}})%%>', '', $templateCode);
		$templateCode = str_replace('<%%HTML_ATTR({{FIELD}})%%>', 'blank.gif', $templateCode);
