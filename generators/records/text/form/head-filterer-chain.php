<?php
	if($filterer_{{FIELD}} && !$filterer_{{FILTERER}}) $filterer_{{FILTERER}} = sqlValue({{SELECT_LITERAL}} . makeSafe($filterer_{{FIELD}}) . "'");
