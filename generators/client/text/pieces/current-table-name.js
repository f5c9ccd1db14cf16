/* the name of the table whose page is open, or false */
Dravona.currentTableName = function() {
	var m = location.href.match(/\/([a-zA-Z0-9_]+)_view\.php/);
	if(m === null) {
		console.warn('Dravona.currentTableName: Could not retrieve table name from page URL');
		return false;
	}
	return m[1];
};

