<?php
	$slots['CHECKED({{FIELD}})'] = (CheckBoxValue::ticked({{DEFAULT_LITERAL}}) ? 'checked' : '');
	$slots['URLVALUE({{FIELD}})'] = urlencode({{DEFAULT_LITERAL}});
	$slots['HTML_ATTR({{FIELD}})'] = {{DEFAULT_LITERAL}};
