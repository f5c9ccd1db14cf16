<?php
	/* {{#UPLOAD}} */
	$slots['UPLOADFILE({{FIELD}})'] = SafeHtml::from($noUploads ? '' : "<div>{$Translation['upload image']}</div>" . {{INPUT_LITERAL}});
	/* {{/UPLOAD}} */
	/* {{^UPLOAD}} */
	$slots['UPLOADFILE({{FIELD}})'] = SafeHtml::none();
	/* {{/UPLOAD}} */
	/* {{#REMOVE_FILE}} */
	$slots['REMOVEFILE({{FIELD}})'] = SafeHtml::from($allowUpdate && $row['{{FIELD}}'] != '' ?
		'<input type="checkbox" name="{{FIELD}}_remove" id="{{FIELD}}_remove" value="1"> <label for="{{FIELD}}_remove" style="color: red; font-weight: bold;">' . $Translation['remove image'] . '</label>' :
		''
	);
	/* {{/REMOVE_FILE}} */
