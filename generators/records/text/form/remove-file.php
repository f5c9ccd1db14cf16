<?php
	if($allowUpdate && $row[{{FIELD_LITERAL}}] != '') {
		$templateCode = str_replace('<%%REMOVEFILE({{FIELD}})%%>', '<input type="checkbox" name="{{FIELD}}_remove" id="{{FIELD}}_remove" value="1"> <label for="{{FIELD}}_remove" style="color: red; font-weight: bold;">'.$Translation['remove image'].'</label>', $templateCode);
	} else {
		$templateCode = str_replace('<%%REMOVEFILE({{FIELD}})%%>', '', $templateCode);
	}
