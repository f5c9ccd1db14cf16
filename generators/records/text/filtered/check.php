<?php
	// a filtered lookup's value must belong to the values of the lookups that filter it
	if(!filtered_lookups_fit($data, [
		// {{LOOKUPS}}
	])) {
		$error_message = $Translation['lookup value outside its filter'];
		return false;
	}

