<?php
	/* {{#DATE}} */
	$slots['VALUE({{FIELD}})'] = DateTimeValue::shownDate($urow['{{FIELD}}'], 'date');
	$slots['URLVALUE({{FIELD}})'] = urlencode((string) DateTimeValue::shownDate($urow['{{FIELD}}'], 'date'));
	/* {{/DATE}} */
	/* {{#TIME12}} */
	$slots['VALUE({{FIELD}})'] = time12($urow['{{FIELD}}']);
	$slots['URLVALUE({{FIELD}})'] = urlencode((string) time12($urow['{{FIELD}}']));
	/* {{/TIME12}} */
	/* {{#DATETIME}} */
	$slots['VALUE({{FIELD}})'] = DateTimeValue::shownDate($urow['{{FIELD}}'], 'datetime');
	$slots['URLVALUE({{FIELD}})'] = urlencode((string) DateTimeValue::shownDate($urow['{{FIELD}}'], 'datetime'));
	/* {{/DATETIME}} */
