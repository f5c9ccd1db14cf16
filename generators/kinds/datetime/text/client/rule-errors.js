
		if(rule.kind == 'datetime') {
			var dt = v.parseDateTime(value, Dravona.datetimeFormat('dt'));
			if(!dt || dt.year < 1000) return v._exampleMessage('field must be valid date time', 'dt');
			return '';
		}

		if(rule.kind == 'time') {
			return v.parseDateTime(value, Dravona.datetimeFormat('t')) ? '' : v._exampleMessage('field must be valid time', 't');
		}

		if(rule.kind == 'timestamp') {
			// a wall time of the application's zone, as the column holds it: 'YYYY-MM-DD HH:mm' with optional seconds,
			// or as the application writes a date and time (a new record's default)
			// (with the zone's UTC offset after it, which the server checks, when it happens twice)
			var ts = v.typedTimestamp(value.replace(v._offsetPattern, ''));
			if(!ts) return String(Dravona.Translate._map['field must be valid date time'] || '').replace('[x]', function() { return '<code>' + Dravona.appNow().format('YYYY-MM-DD HH:mm:ss') + '</code>'; });
			var range = (Dravona.config && Dravona.config.timestampRange) || ['1970-01-01 00:00:01', '2038-01-19 03:14:07'];
			var typed = ts.text;
			if(typed < range[0] || typed > range[1]) {
				var text = Dravona.Translate._map['field must be date time between x and y'];
				return String(text === undefined || text === null ? '' : text)
					.replace('[x]', function() { return '<code>' + range[0] + '</code>'; })
					.replace('[y]', function() { return '<code>' + range[1] + '</code>'; });
			}
			return '';
		}
