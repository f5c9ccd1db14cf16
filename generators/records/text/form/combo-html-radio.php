<?php
	$combo_{{FIELD}}->HTML = $combo_{{FIELD}}->MatchText = '<span id="{{FIELD}}-container' . $rnd1 . '"></span>';
