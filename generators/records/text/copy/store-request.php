<?php
		$ch = curl_insert_handler({{CHILD_LITERAL}}, $data);
		if($ch !== false) $requests[] = $ch;
