/* the application's date and time formats in moment.js notation: 'd' (default), 't' or 'dt' */
Dravona.datetimeFormat = function(datetime) {
	var dateFormat = {{DATE_FORMAT}},
		timeFormat = {{TIME_FORMAT}};

	if(datetime === undefined || datetime === null) datetime = 'd';

	if(/(dt|td)/i.test(datetime)) return dateFormat + ' ' + timeFormat;
	if(/t/i.test(datetime)) return timeFormat;
	return dateFormat;
};

