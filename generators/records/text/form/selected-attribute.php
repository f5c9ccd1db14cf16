<?php
		$templateCode = str_replace('<%%HTML_ATTR({{FIELD}})%%>', html_value($urow[{{FIELD_LITERAL}}]), $templateCode);
