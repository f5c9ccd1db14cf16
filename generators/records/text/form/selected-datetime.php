<?php
		$templateCode = str_replace('<%%VALUE({{FIELD}})%%>', app_datetime($row[{{FIELD_LITERAL}}], 'dt'), $templateCode);
		$templateCode = str_replace('<%%URLVALUE({{FIELD}})%%>', urlencode((string) app_datetime($urow[{{FIELD_LITERAL}}], 'dt')), $templateCode);
