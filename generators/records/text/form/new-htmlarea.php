<?php
		$templateCode = str_replace('<%%HTMLAREA({{FIELD}})%%>', '<textarea {{MAX_LENGTH}}name="{{FIELD}}" id="{{FIELD}}" rows="5">' . html_attr({{DEFAULT_LITERAL}}) . '</textarea>', $templateCode);
		$templateCode = str_replace('<%%HTML_ATTR({{FIELD}})%%>', html_attr({{DEFAULT_LITERAL}}), $templateCode);
