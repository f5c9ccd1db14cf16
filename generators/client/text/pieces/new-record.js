/* calls callback(params) on the detail view of a record not yet saved */
Dravona.newRecord = function(callback, params) {
	if(!$j('.detail_view').length) return;
	if(Dravona.selectedID().length) return;
	if(typeof callback == 'function') callback(params);
};

