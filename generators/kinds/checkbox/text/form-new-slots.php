<?php
	$slots['CHECKED({{FIELD}})'] = {{#CHECKED}}'checked'{{/CHECKED}}{{^CHECKED}}''{{/CHECKED}};
	$slots['URLVALUE({{FIELD}})'] = urlencode({{DEFAULT_LITERAL}});
	$slots['HTML_ATTR({{FIELD}})'] = {{DEFAULT_LITERAL}};
