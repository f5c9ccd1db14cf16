/* the application's date and time formats in moment.js notation: 'd' (default), 't' or 'dt' */
Dravona.datetimeFormat = function(datetime) {
	var dateFormat = {{DATE_FORMAT}},
		timeFormat = {{TIME_FORMAT}};

	if(datetime === undefined || datetime === null) datetime = 'd';

	if(/(dt|td)/i.test(datetime)) return dateFormat + ' ' + timeFormat;
	if(/t/i.test(datetime)) return timeFormat;
	return dateFormat;
};


/*
 * The application's date and time now, as a moment: its clock and its time zone (the page's
 * Dravona.config.appNow, moved on by the time since the page came), not the browser's. Every
 * moment() of the page, the pickers' "today" and "now" among them, starts from it.
 */
(function() {
	var config = Dravona.config || {};
	if(typeof moment != 'function' || !config.appNow) return;
	var start = moment(config.appNow, 'YYYY-MM-DD HH:mm:ss', true);
	if(!start.isValid()) return;
	var base = start.valueOf(), at = config.appNowAt || Date.now();
	moment.now = function() { return base + (Date.now() - at); };
})();

Dravona.appNow = function() { return moment(); };
