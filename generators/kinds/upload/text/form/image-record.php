<?php
	$row['{{FIELD}}'] = ($row['{{FIELD}}'] != '' ? $row['{{FIELD}}'] : 'blank.gif');
