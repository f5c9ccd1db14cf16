<?php
	$slots['CHECKED({{FIELD}})'] = ($row['{{FIELD}}'] ? 'checked' : '');
	$slots['URLVALUE({{FIELD}})'] = urlencode((string) $urow['{{FIELD}}']);
