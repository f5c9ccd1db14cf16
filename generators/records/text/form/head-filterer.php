<?php
	$filterer_{{FIELD}} = Request::val({{FILTERER_LITERAL}}); if(!is_string($filterer_{{FIELD}})) $filterer_{{FIELD}} = '';
