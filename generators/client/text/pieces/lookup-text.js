/*
 * Fetches the caption of a parent record for a lookup field and hands the lookup entry
 * ({ id, text }) to options.callback.
 * options: { id, table, field, callback, cache (default true) }
 * Returns true once the request is sent, else a short text naming the missing option.
 */
Dravona.lookupText = function(options) {
	if(options === undefined || options === null) return 'options?';
	if(!options.id) return 'options.id?';
	if(!options.table) return 'options.table?';
	if(!options.field) return 'options.field?';
	if(!options.callback) return 'options.callback?';
	if(typeof options.callback != 'function') return 'options.callback!';
	if(options.cache === undefined) options.cache = true;

	$j.ajax({
		url: 'ajax_combo.php',
		dataType: 'json',
		cache: options.cache,
		data: { id: options.id, t: options.table, f: options.field },
		success: function(resp) {
			// markup (radio lookups) or an error object: nothing to show
			if(!resp || !Array.isArray(resp.results) || !resp.results.length) return;
			options.callback(resp.results[0]);
		}
	});

	return true;
};

