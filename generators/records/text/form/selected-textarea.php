<?php
		$templateCode = str_replace('<%%VALUE({{FIELD}})%%>', ($dvprint ? nl2br(html_value($urow[{{FIELD_LITERAL}}])) : html_value($urow[{{FIELD_LITERAL}}])), $templateCode);
		$templateCode = str_replace('<%%URLVALUE({{FIELD}})%%>', urlencode((string) $urow[{{FIELD_LITERAL}}]), $templateCode);
