<?php
	$templateCode = str_replace('<%%COMBO({{FIELD}})%%>', $combo_{{FIELD}}->HTML, $templateCode);
	$templateCode = str_replace('<%%COMBOTEXT({{FIELD}})%%>', $combo_{{FIELD}}->MatchText, $templateCode);
	$templateCode = str_replace('<%%URLCOMBOTEXT({{FIELD}})%%>', urlencode((string) $combo_{{FIELD}}->MatchText), $templateCode);
