
	// a TIMESTAMP's UTC offset typed after its wall time (' +01:00'), which names one of two moments
	_offsetPattern: /\s*(?:Z|[-+]\d{2}:?\d{2})$/i,

	// the wall time that a TIMESTAMP's `text` (without its offset) writes, as parseDateTime() gives it:
	// as the column holds it ('YYYY-MM-DD HH:mm:ss'), or as the application writes a date and time
	typedTimestamp: function(text) {
		var v = Dravona.Validation;
		return v.parseDateTime(text, 'YYYY-MM-DD HH:mm:ss') || v.parseDateTime(text, Dravona.datetimeFormat('dt'));
	},

	/*
	 The UTC offsets ('+02:00') at which the time zone `zone` shows the wall time `wall` ('YYYY-MM-DD
	 HH:mm:ss'), earliest moment first: one for most wall times, two for one that happens twice (the
	 hour the clocks are put back), none for one that the zone skips. Empty where the browser does
	 not know the zone.
	*/
	wallOffsets: function(wall, zone) {
		var p = /^(\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)$/.exec(String(wall || ''));
		if(!p || !zone || typeof Intl == 'undefined') return [];
		var format;
		try {
			format = new Intl.DateTimeFormat('en-US', { timeZone: zone, hourCycle: 'h23', year: 'numeric', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit', second: '2-digit' });
		} catch(e) {
			return [];
		}
		// the wall time that the zone shows at the moment `ms`, as milliseconds on UTC's clock
		var shown = function(ms) {
			var o = {};
			format.formatToParts(new Date(ms)).forEach(function(part) { o[part.type] = part.value; });
			return Date.UTC(Number(o.year), Number(o.month) - 1, Number(o.day), Number(o.hour) % 24, Number(o.minute), Number(o.second));
		};
		var asUtc = Date.UTC(Number(p[1]), Number(p[2]) - 1, Number(p[3]), Number(p[4]), Number(p[5]), Number(p[6]));
		// the zone's offsets within a day of the wall time are the ones that can show it
		var offsets = [];
		[-864e5, 0, 864e5].forEach(function(shift) {
			var offset = shown(asUtc + shift) - (asUtc + shift);
			if(offsets.indexOf(offset) == -1) offsets.push(offset);
		});
		// the later offset is the earlier moment
		offsets.sort(function(a, b) { return b - a; });
		var two = function(n) { return (n < 10 ? '0' : '') + n; };
		return offsets.filter(function(offset) { return shown(asUtc - offset) === asUtc; }).map(function(offset) {
			var minutes = Math.abs(offset) / 60000;
			return (offset < 0 ? '-' : '+') + two(Math.floor(minutes / 60)) + ':' + two(minutes % 60);
		});
	},

	/*
	 Under the TIMESTAMP field `name` whose typed wall time `text` happens twice in the
	 application's zone, a note asks which of the two moments is meant: each choice writes the
	 zone's UTC offset at its moment after the wall time. Without a choice the first is saved.
	*/
	_repeatedTime: function(name, text) {
		var v = Dravona.Validation, field = $j(document.getElementById(name));
		var place = field.closest('.input-group').length ? field.closest('.input-group') : field;
		place.nextAll('.help-block.repeated-time').remove();
		text = String(text || '');
		if(!text.length || v._offsetPattern.test(text)) return;
		var typed = v.typedTimestamp(text);
		var offsets = typed ? v.wallOffsets(typed.text, (Dravona.config || {}).timeZone) : [];
		if(offsets.length < 2) return;

		var say = function(key, x) { return String(Dravona.Translate._map[key] || '').replace('[x]', function() { return x; }); };
		var note = $j('<div class="help-block repeated-time"></div>').text(say('time happens twice', typed.text) + ' ');
		offsets.forEach(function(offset, n) {
			$j('<button type="button" class="btn btn-default btn-xs"></button>')
				.text(say(n ? 'later time x' : 'earlier time x', typed.text + ' ' + offset))
				.attr('data-offset', offset)
				.on('click', function() { field.val(typed.text + ' ' + offset).trigger('change'); })
				.appendTo(note);
			note.append(' ');
		});
		note.insertAfter(place);
	},
