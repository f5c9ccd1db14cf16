<?php
		$templateCode = str_replace('<%%VALUE({{FIELD}})%%>', safe_html($urow[{{FIELD_LITERAL}}], $fieldsAreEditable), $templateCode);
		$templateCode = str_replace('<%%URLVALUE({{FIELD}})%%>', urlencode((string) $urow[{{FIELD_LITERAL}}]), $templateCode);
