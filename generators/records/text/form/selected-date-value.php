<?php
		$templateCode = str_replace('<%%VALUE({{FIELD}})%%>', app_datetime($row[{{FIELD_LITERAL}}]), $templateCode);
		$templateCode = str_replace('<%%URLVALUE({{FIELD}})%%>', urlencode((string) app_datetime($urow[{{FIELD_LITERAL}}])), $templateCode);
