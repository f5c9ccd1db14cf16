
	/*
	 The date and time that `text` writes in the moment.js `format` (the application's: its date's
	 YYYY, MM and DD in their order, its time's HH or hh with A, mm and ss), as {year, month, day,
	 hour, minute, second, text} (text: 'YYYY-MM-DD HH:mm:ss'), or null when the text is none: the
	 month and day may lack their leading zero, the seconds may be left out, a 12-hour time may lack
	 AM or PM (the server reads the same). A day that the month lacks or an hour past 23 is none;
	 nothing is guessed.
	*/
	parseDateTime: function(text, format) {
		text = String(text === undefined || text === null ? '' : text).replace(/^\s+|\s+$/g, '');
		format = String(format || '');
		var order = [], datePattern = '', timePattern = '', twelve = /h/.test(format) && /A/i.test(format);
		var datePart = format.replace(/\s*[Hh]{1,2}.*$/, ''), hasTime = /[Hh]/.test(format), hasDate = /Y/.test(format);
		if(hasDate) {
			var escape = function(c) { return c.replace(/[.*+?^${}()|[\]\\\/]/g, '\\$&'); };
			datePart.replace(/(YYYY|MM|DD)|([^YMD]+)/g, function(all, token, sep) {
				if(token) { order.push(token); datePattern += token == 'YYYY' ? '(\\d{4})' : '(\\d{1,2})'; } else datePattern += escape(sep);
				return all;
			});
		}
		if(hasTime) timePattern = '(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?' + (twelve ? '(?:\\s*([ap])\\.?m?\\.?)?' : '');
		var pattern = '^' + datePattern + (hasDate && hasTime ? '\\s+' : '') + timePattern + '$';
		var m = new RegExp(pattern, 'i').exec(text);
		if(!m) return null;

		var at = 1, parts = { YYYY: 2000, MM: 1, DD: 1 };
		order.forEach(function(token) { parts[token] = parseInt(m[at++], 10); });
		var hour = 0, minute = 0, second = 0;
		if(hasTime) {
			hour = parseInt(m[at++], 10); minute = parseInt(m[at++], 10); second = m[at] ? parseInt(m[at], 10) : 0; at++;
			var meridian = twelve ? (m[at] || '').toLowerCase() : '';
			if(twelve && hour > 12) return null;
			if(meridian == 'p' && hour < 12) hour += 12;
			if(meridian == 'a' && hour == 12) hour = 0;
		}
		var year = parts.YYYY, month = parts.MM, day = parts.DD;
		var days = [31, (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];
		if(month < 1 || month > 12 || day < 1 || day > days[month - 1] || hour > 23 || minute > 59 || second > 59) return null;
		var two = function(n) { return (n < 10 ? '0' : '') + n; };
		var four = ('000' + year).slice(-4);
		return { year: year, month: month, day: day, hour: hour, minute: minute, second: second,
			text: four + '-' + two(month) + '-' + two(day) + ' ' + two(hour) + ':' + two(minute) + ':' + two(second) };
	},

	// the message `key` with an example of the application's date and time now ('d', 't' or 'dt')
	_exampleMessage: function(key, part) {
		var text = Dravona.Translate._map[key];
		return String(text === undefined || text === null ? '' : text).replace('[x]', function() {
			return '<code>' + Dravona.appNow().format(Dravona.datetimeFormat(part)) + '</code>';
		});
	},
