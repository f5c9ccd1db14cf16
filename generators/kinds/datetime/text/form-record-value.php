<?php
	/* {{#DATE}} */
	$slots['VALUE({{FIELD}})'] = app_datetime($urow['{{FIELD}}']);
	$slots['URLVALUE({{FIELD}})'] = urlencode((string) app_datetime($urow['{{FIELD}}']));
	/* {{/DATE}} */
	/* {{#TIME12}} */
	$slots['VALUE({{FIELD}})'] = time12($urow['{{FIELD}}']);
	$slots['URLVALUE({{FIELD}})'] = urlencode((string) time12($urow['{{FIELD}}']));
	/* {{/TIME12}} */
	/* {{#DATETIME}} */
	$slots['VALUE({{FIELD}})'] = app_datetime($urow['{{FIELD}}'], 'dt');
	$slots['URLVALUE({{FIELD}})'] = urlencode((string) app_datetime($urow['{{FIELD}}'], 'dt'));
	/* {{/DATETIME}} */
