<?php

	// if PK value changed, update ownership and $selected_id (keys compare as text)
	if((string) $selected_id !== (string) $newID) {
		update('membership_userrecords', ['pkValue' => $newID], ['pkValue' => $selected_id, 'tableName' => '{{TABLE}}']);
		$selected_id = $newID;
	}
