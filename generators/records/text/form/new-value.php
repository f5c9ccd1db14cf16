<?php
		$templateCode = str_replace('<%%VALUE({{FIELD}})%%>', html_attr({{VALUE}}), $templateCode);
		$templateCode = str_replace('<%%URLVALUE({{FIELD}})%%>', urlencode({{VALUE}}), $templateCode);
		/* {{EMBED}} */
		$templateCode = str_replace('<%%HTML_ATTR({{FIELD}})%%>', html_attr({{VALUE}}), $templateCode);
