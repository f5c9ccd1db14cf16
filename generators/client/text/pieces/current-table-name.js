/*
 * the name of the table whose page is open, or false: on the home page, the profile and the other
 * pages without a table, which ask as well, false is the plain answer and nothing is logged
 */
Dravona.currentTableName = function() {
	var m = location.href.match(/\/([a-zA-Z0-9_]+)_view\.php/);
	if(m === null) return false;
	return m[1];
};

