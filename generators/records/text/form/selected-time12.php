<?php
		$templateCode = str_replace('<%%VALUE({{FIELD}})%%>', time12(html_attr($row[{{FIELD_LITERAL}}])), $templateCode);
		$templateCode = str_replace('<%%URLVALUE({{FIELD}})%%>', urlencode((string) time12($urow[{{FIELD_LITERAL}}])), $templateCode);
