/* request cache: checks that may answer AJAX requests from data the page already holds */
Dravona.ajaxCache = function() {
	var checks = [];

	// the request's data extended by the parameters of its query string
	var requestData = function(originalOptions) {
		var data = originalOptions.data;
		if(typeof data == 'string') return data;
		if(data === undefined || data === null || data === '') data = {};

		var url = originalOptions.url || '';
		var q = url.indexOf('?');
		if(q < 0) return data;

		var query;
		try {
			query = decodeURIComponent(url.substring(q + 1));
		} catch(e) {
			return data; // undecodable query: leave the parameters out
		}

		query.split('&').forEach(function(piece) {
			var parts = piece.split('=');
			if(!parts[0].length) return;
			data[parts[0]] = (parts.length > 1 ? parts[1] : '');
		});

		return data;
	};

	// an error of a check or of an answer's handler, thrown again outside the request
	var reportLater = function(e) {
		setTimeout(function() { throw e; }, 0);
	};

	var addCheck = function(check) {
		if(typeof check == 'function') checks.push(check);
	};

	var start = function() {
		if(!checks.length) return;

		$j.ajaxPrefilter(function(options, originalOptions, jqXHR) {
			var success = originalOptions.success || $j.noop;
			var data = requestData(originalOptions);
			var url = originalOptions.url || '';
			var q = url.lastIndexOf('?');
			if(q >= 0) url = url.substring(0, q);

			if(originalOptions.cache === false) return;

			// jQuery counts the request as running ($j.active) from before this call until it is
			// closed: whatever a check or the answer's handler throws, the request is closed (not sent)
			// or sent, and the error is reported on its own, so that no request stays open for ever
			options.beforeSend = function() {
				for(var i = 0; i < checks.length; i++) {
					var answer;
					try {
						answer = checks[i](url, data);
					} catch(e) {
						reportLater(e);
						continue;
					}
					if(answer === false) continue;

					try {
						success(answer);
					} catch(e) {
						reportLater(e);
					}
					return false;
				}
				return true;
			};
		});
	};

	return { addCheck: addCheck, start: start };
};

/*
 * Whether the filterers of a lookup request `d` (its filterer_<field> parameters) hold the values
 * `stored` ({ field: value }) that a cached answer was read under. A filterer the request leaves
 * empty filters nothing, so any stored value fits it.
 */
Dravona.ajaxCache.filterersMatch = function(d, stored) {
	for(var name in stored) {
		if(!Object.prototype.hasOwnProperty.call(stored, name)) continue;
		var sent = d ? d['filterer_' + name] : undefined;
		if(sent === undefined || sent === null || sent === '' || sent === '0') continue;
		if(String(sent) !== String(stored[name] === null ? '' : stored[name])) return false;
	}
	return true;
};

