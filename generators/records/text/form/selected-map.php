<?php
		$templateCode = str_replace('<%%VALUE({{FIELD}})%%>', html_value($urow[{{FIELD_LITERAL}}]), $templateCode);
		$templateCode = str_replace('<%%URLVALUE({{FIELD}})%%>', urlencode((string) $urow[{{FIELD_LITERAL}}]), $templateCode);
		$templateCode = str_replace('<%%GOOGLEMAP({{FIELD}})%%>', get_embed('googlemap', $urow[{{FIELD_LITERAL}}], '{{WIDTH}}', '{{HEIGHT}}', 'html'), $templateCode);
		$templateCode = str_replace('<%%GOOGLEMAPPINPOINT({{FIELD}})%%>', get_embed('googlemap', $urow[{{FIELD_LITERAL}}], '{{WIDTH}}', '{{HEIGHT}}', 'html-pinpoint'), $templateCode);
		$templateCode = str_replace('<%%GOOGLEMAPTHUMB({{FIELD}})%%>', thisOr(get_embed('googlemap', $urow[{{FIELD_LITERAL}}], '{{WIDTH}}', '{{HEIGHT}}', 'thumbnail'), 'blank.gif'), $templateCode);
		$templateCode = str_replace('<%%GOOGLEMAPTHUMBPINPOINT({{FIELD}})%%>', thisOr(get_embed('googlemap', $urow[{{FIELD_LITERAL}}], '{{WIDTH}}', '{{HEIGHT}}', 'thumbnail-pinpoint'), 'blank.gif'), $templateCode);
