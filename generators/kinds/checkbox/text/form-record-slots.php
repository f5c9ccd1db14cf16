<?php
	$slots['CHECKED({{FIELD}})'] = (CheckBoxValue::ticked($row['{{FIELD}}']) ? 'checked' : '');
	$slots['URLVALUE({{FIELD}})'] = urlencode((string) $urow['{{FIELD}}']);
