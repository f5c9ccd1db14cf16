<?php
	$slots['VALUE({{FIELD}})'] = 'blank.gif';
	$slots['URLVALUE({{FIELD}})'] = '';
	$slots['HTML_ATTR({{FIELD}})'] = 'blank.gif';
