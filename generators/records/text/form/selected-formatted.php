<?php
		$row[{{FIELD_LITERAL}}] = sqlValue({{SELECT_LITERAL}} . makeSafe($selectedId) . "'");
