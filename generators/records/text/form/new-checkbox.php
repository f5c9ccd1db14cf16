<?php
		$templateCode = str_replace('<%%CHECKED({{FIELD}})%%>', {{CHECKED}}, $templateCode);
		$templateCode = str_replace('<%%URLVALUE({{FIELD}})%%>', urlencode({{DEFAULT_LITERAL}}), $templateCode);
		$templateCode = str_replace('<%%HTML_ATTR({{FIELD}})%%>', html_attr({{DEFAULT_LITERAL}}), $templateCode);
