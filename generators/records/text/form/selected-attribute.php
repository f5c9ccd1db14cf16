<?php
		$templateCode = str_replace('<%%HTML_ATTR({{FIELD}})%%>', html_attr($row[{{FIELD_LITERAL}}]), $templateCode);
