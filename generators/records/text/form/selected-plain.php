<?php
		if( $dvprint) $templateCode = str_replace('<%%VALUE({{FIELD}})%%>', safe_html($urow[{{FIELD_LITERAL}}]), $templateCode);
		if(!$dvprint) $templateCode = str_replace('<%%VALUE({{FIELD}})%%>', html_attr($row[{{FIELD_LITERAL}}]), $templateCode);
		$templateCode = str_replace('<%%URLVALUE({{FIELD}})%%>', urlencode((string) $urow[{{FIELD_LITERAL}}]), $templateCode);
