<?php
		$templateCode = str_replace('<%%CHECKED({{FIELD}})%%>', ($row[{{FIELD_LITERAL}}] ? "checked" : ""), $templateCode);
		$templateCode = str_replace('<%%URLVALUE({{FIELD}})%%>', urlencode((string) $urow[{{FIELD_LITERAL}}]), $templateCode);
