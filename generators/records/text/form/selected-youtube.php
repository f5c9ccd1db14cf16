<?php
		$templateCode = str_replace('<%%VALUE({{FIELD}})%%>', html_value($urow[{{FIELD_LITERAL}}]), $templateCode);
		$templateCode = str_replace('<%%URLVALUE({{FIELD}})%%>', urlencode((string) $urow[{{FIELD_LITERAL}}]), $templateCode);
		$templateCode = str_replace('<%%YOUTUBE({{FIELD}})%%>', get_embed('video', $urow[{{FIELD_LITERAL}}], '{{WIDTH}}', '{{HEIGHT}}'), $templateCode);
		$templateCode = str_replace('<%%YOUTUBETHUMB({{FIELD}})%%>', thisOr(get_embed('video', $urow[{{FIELD_LITERAL}}], '{{WIDTH}}', '{{HEIGHT}}', 'thumbnail_url'), 'blank.gif'), $templateCode);
