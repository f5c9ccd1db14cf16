<?php
	$combo_{{FIELD}}->HTML = '<span id="{{FIELD}}-container' . $rnd1 . '"></span><input type="hidden" name="{{FIELD}}" id="{{FIELD}}' . $rnd1 . '" value="' . html_attr($combo_{{FIELD}}->SelectedData) . '">';
	$combo_{{FIELD}}->MatchText = '<span id="{{FIELD}}-container-readonly' . $rnd1 . '"></span><input type="hidden" name="{{FIELD}}" id="{{FIELD}}' . $rnd1 . '" value="' . html_attr($combo_{{FIELD}}->SelectedData) . '">';
