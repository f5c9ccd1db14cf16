<?php
	/* {{#TIME12}} */
	$slots['VALUE({{FIELD}})'] = $slots['HTML_ATTR({{FIELD}})'] = time12({{DEFAULT_LITERAL}});
	$slots['URLVALUE({{FIELD}})'] = urlencode(time12({{DEFAULT_LITERAL}}));
	/* {{/TIME12}} */
	/* {{#DATETIME}} */
	$slots['VALUE({{FIELD}})'] = $slots['HTML_ATTR({{FIELD}})'] = app_datetime(parseMySQLDateTime('', {{DEFAULT_LITERAL}}), 'dt');
	$slots['URLVALUE({{FIELD}})'] = urlencode((string) $slots['VALUE({{FIELD}})']);
	/* {{/DATETIME}} */
