<?php

	// automatic {{NAME}} if passed as filterer
	if(Request::val({{FILTERER}})) {
		$data[{{FIELD}}] = Request::val({{FILTERER}});
	}
