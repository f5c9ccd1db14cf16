	// a date of the drop-downs that does not exist
	if(typeof Dravona.limitDateDays == 'function' && !Dravona.limitDateDays()) errors = true;
