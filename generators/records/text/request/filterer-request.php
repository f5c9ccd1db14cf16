<?php
	// automatic {{NAME}} if passed as filterer
	if(Request::val({{FILTERER}})) {
		$_REQUEST[{{FIELD}}] = Request::val({{FILTERER}});
	}

