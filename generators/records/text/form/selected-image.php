<?php
		$row[{{FIELD_LITERAL}}] = ($row[{{FIELD_LITERAL}}] != '' ? $row[{{FIELD_LITERAL}}] : 'blank.gif');
