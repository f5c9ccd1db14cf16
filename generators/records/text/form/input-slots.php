<?php
	$slots['UPLOADFILE({{FIELD}})'] = SafeHtml::none();
