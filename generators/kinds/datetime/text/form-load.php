<?php
	$combos['{{FIELD}}']->DefaultDate = $row['{{FIELD}}'];
