<?php
		if($fieldsAreEditable) {
			$templateCode = str_replace('<%%HTMLAREA({{FIELD}})%%>', '<textarea {{MAX_LENGTH}}name="{{FIELD}}" id="{{FIELD}}" rows="5">' . html_value(safe_html($urow[{{FIELD_LITERAL}}], true)) . '</textarea>', $templateCode);
		} else {
			$templateCode = str_replace('<%%HTMLAREA({{FIELD}})%%>', '<div id="{{FIELD}}" class="form-control-static">' . $row[{{FIELD_LITERAL}}] . '</div>', $templateCode);
		}
		$templateCode = str_replace('<%%VALUE({{FIELD}})%%>', nl2br($row[{{FIELD_LITERAL}}]), $templateCode);
		$templateCode = str_replace('<%%URLVALUE({{FIELD}})%%>', urlencode((string) $urow[{{FIELD_LITERAL}}]), $templateCode);
