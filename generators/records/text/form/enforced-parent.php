<?php
	if(isset($filterField[1]) && $filterField[1] == '{{ORDER}}' && ($filterOperator[1] ?? '') == '<=>')
		$templateCode.="\n<input type=hidden name={{FIELD}} value=\"" . html_attr($filterValue[1]) . "\">\n";
