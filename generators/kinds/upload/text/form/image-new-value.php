<?php
	$slots['VALUE({{FIELD}})'] = 'blank.gif';
	$slots['URLVALUE({{FIELD}})'] = 'blank.gif';
	$slots['HTML_ATTR({{FIELD}})'] = 'blank.gif';
