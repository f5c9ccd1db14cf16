/* points the user to the field `id`: focus, error mark on its form groups, scrolled into view */
Dravona.errorField = function(id) {
	var field = $j(document.getElementById(id));
	field.focus();
	field.parents('.form-group').addClass('has-error');
	if(typeof Dravona.scrollTo == 'function') Dravona.scrollTo(id);
};

/* checks of the detail view's fields; each answers true when the field passes */
Dravona.Validation = {
	/* a required field: a dialog when it is empty; the field is pointed out once the dialog closes */
	fieldRequired: function(type, name, caption, insertMode) {
		var v = Dravona.Validation;
		var empty = v._empty[type] || v._empty.text;
		if(!empty(name, insertMode)) return true;

		var focusError = v._focusError[type] || v._focusError.text;
		var id = modal_window({
			message: '<div class="alert alert-danger">' + Dravona.Translate._map['field not null'] + '</div>',
			// the caption is text; the dialog's title is HTML
			title: Dravona.Translate._map['error:'] + ' ' + $j('<span></span>').text(caption).html(),
			footer: [{ label: Dravona.Translate._map['ok'] }],
			close: function() { focusError(name); }
		});
		$j(document.getElementById(id)).one('shown.bs.modal', function() {
			$j(this).find('.modal-footer .btn').first().focus();
		});

		return false;
	},

	/*
	 a value that the field's column holds as typed, or empty; `rule` is the field's rule, the same
	 that the server checks: {kind: 'whole', low, high} (the limits as texts of digits, of any size),
	 {kind: 'number', low, high, digits, whole, decimals, single} (-1 for no limit of digits or
	 decimals), {kind: 'text', chars, bytes} (0 for no limit), {kind: 'timestamp'} (checked by the server)
	*/
	value: function(name, rule, quiet) {
		var v = Dravona.Validation;
		var text = (rule && rule.kind == 'text') ? v._sentText(name) : v._value(name);
		var message = (text.length && rule) ? v._ruleError(rule, text) : '';
		var valid = v._mark(name, message === '', message, quiet);
		if(rule && rule.kind == 'timestamp') v._repeatedTime(name, valid ? text : '');
		return valid;
	},

	// a TIMESTAMP's UTC offset typed after its wall time (' +01:00'), which names one of two moments
	_offsetPattern: /\s*(?:Z|[-+]\d{2}:?\d{2})$/i,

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
		var typed = v.parseDateTime(text, 'YYYY-MM-DD HH:mm:ss');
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

	// the message of a value that breaks the rule, '' for one that keeps it
	_ruleError: function(rule, value) {
		var v = Dravona.Validation;
		var say = function(key, x, y, numberClass) {
			var code = function(n) {
				// a whole number beyond the exact integers of a script number is shown as written
				var exact = typeof n != 'string' || Math.abs(Number(n)) <= Number.MAX_SAFE_INTEGER;
				return '<code class="' + (exact ? numberClass : '') + '">' + (exact ? Number(n) : n) + '</code>';
			};
			var text = Dravona.Translate._map[key];
			if(text === undefined || text === null) text = '';
			return String(text)
				.replace('[x]', function() { return code(x); })
				.replace('[y]', function() { return code(y); });
		};

		if(rule.kind == 'whole') {
			var inRange = /^[-+]?\d+$/.test(value) && v._compareIntegers(value, rule.low) >= 0 && v._compareIntegers(value, rule.high) <= 0;
			// the limits are written as the field takes them: no grouping of digits, a point before decimals
			return inRange ? '' : say('field must be integer between x and y', rule.low, rule.high, '');
		}

		if(rule.kind == 'datetime') {
			var dt = v.parseDateTime(value, Dravona.datetimeFormat('dt'));
			if(!dt || dt.year < 1000) return v._exampleMessage('field must be valid date time', 'dt');
			return '';
		}

		if(rule.kind == 'time') {
			return v.parseDateTime(value, Dravona.datetimeFormat('t')) ? '' : v._exampleMessage('field must be valid time', 't');
		}

		if(rule.kind == 'timestamp') {
			// a wall time of the application's zone, as the column holds it: 'YYYY-MM-DD HH:mm' with optional seconds
			// (with the zone's UTC offset after it, which the server checks, when it happens twice)
			var ts = v.parseDateTime(value.replace(v._offsetPattern, ''), 'YYYY-MM-DD HH:mm:ss');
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

		if(rule.kind == 'number') {
			var m = /^[-+]?(\d*)(?:\.(\d*))?(?:[eE]([-+]?\d+))?$/.exec(value);
			if(!m || !((m[1] || '') + (m[2] || '')).length) return say('field must be number between x and y', rule.low, rule.high, '');

			// the digits before and after the point, as written (1.50 has one decimal, 1e3 none)
			var digits = (m[1] || '') + (m[2] || ''), point = (m[1] || '').length + parseInt(m[3] || '0', 10);
			var lead = digits.length - digits.replace(/^0+/, '').length;
			digits = digits.substr(lead).replace(/0+$/, '');
			point -= lead;
			var whole = digits.length ? Math.max(0, point) : 0, decimals = digits.length ? Math.max(0, digits.length - point) : 0;
			if((rule.decimals >= 0 && decimals > rule.decimals) || (rule.whole >= 0 && whole > rule.whole))
				return rule.digits > 0
					? (rule.decimals == 0
						? say('field must be whole number with max x digits', rule.digits, '', 'locale-int')
						: say('field must be number with max x digits and y decimals', rule.digits, rule.decimals, 'locale-int'))
					: say('field must be number between x and y', rule.low, rule.high, '');

			// the number as the column keeps it: a FLOAT in single precision, rounded to its decimals
			var number = Number(value);
			if(rule.single && isFinite(number)) number = Math.fround(number);
			if(rule.decimals >= 0 && isFinite(number)) number = Number(number.toFixed(Math.min(rule.decimals, 100)));
			return (isFinite(number) && number >= rule.low && number <= rule.high) ? '' : say('field must be number between x and y', rule.low, rule.high, '');
		}

		if(rule.kind == 'text') {
			if(rule.chars == 1 && Array.from(value).length > 1) return String(Dravona.Translate._map['field must be text of one character'] || '');
			if(rule.chars > 0 && Array.from(value).length > rule.chars) return say('field must be text of at most x characters', rule.chars, '', 'locale-int');
			if(rule.bytes > 0 && v._utf8Length(value) > rule.bytes) return say('field must be text of at most x bytes', rule.bytes, '', 'locale-int');
			// an address as a browser takes it in an e-mail field (the server checks the same)
			if(rule.email && !/^[a-zA-Z0-9.!#$%&'*+\/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?(?:\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$/.test(value.trim()))
				return String(Dravona.Translate._map['invalid email'] || '');
		}

		return '';
	},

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

	// the field's text as the form sends it: line breaks as CR LF
	_sentText: function(name) {
		var val = $j(document.getElementById(name)).val();
		return (val === undefined || val === null ? '' : String(val)).replace(/\r?\n/g, '\r\n');
	},

	_utf8Length: function(text) {
		return (typeof TextEncoder != 'undefined') ? new TextEncoder().encode(text).length : unescape(encodeURIComponent(text)).length;
	},

	// -1, 0 or 1 as the integer written in a is below, equal to or above the one in b, of any size
	_compareIntegers: function(a, b) {
		var digits = function(s) { var d = String(s).replace(/^[-+]/, '').replace(/^0+/, ''); return d.length ? d : '0'; };
		var sign = function(s, d) { return (d !== '0' && String(s).charAt(0) == '-') ? -1 : 1; };
		var da = digits(a), db = digits(b), sa = sign(a, da), sb = sign(b, db);
		if(sa != sb) return sa < sb ? -1 : 1;
		var magnitude = da.length != db.length ? (da.length < db.length ? -1 : 1) : (da < db ? -1 : (da > db ? 1 : 0));
		return sa * magnitude;
	},

	// the field's value without the blanks at its ends that the server drops too
	_value: function(name) {
		var val = $j(document.getElementById(name)).val();
		return (val === undefined || val === null ? '' : String(val)).replace(/^[ \t\n\r\0\x0B]+|[ \t\n\r\0\x0B]+$/g, '');
	},

	// shows or clears the inline message of a field; answers `valid`. A quiet mark (one made while
	// the member moves on to another field) leaves the focus where it goes. A mark made while a
	// button is held down (the field left for Save) is shown once it is let go: the page does not
	// move under the pointer, so that the press stays a click on that button.
	_mark: function(name, valid, message, quiet) {
		var v = Dravona.Validation;
		if(v._pressed) {
			v._afterPress.push(function() { v._show(name, valid, message, quiet); });
			return !!valid;
		}
		return v._show(name, valid, message, quiet);
	},

	_pressed: false,
	_afterPress: [],

	_show: function(name, valid, message, quiet) {
		var field = $j(document.getElementById(name));
		var formGroups = field.parents('.form-group');

		if(valid) {
			formGroups.removeClass('has-error');
			formGroups.find('.help-block.error').remove();
			return true;
		}

		// a message already shown gives way to this one (another value, another reason)
		var shown = formGroups.find('.help-block.error').add(field.next('.help-block.error'));
		if(shown.length) shown.first().html(message);
		else $j('<div class="help-block error"></div>').html(message).insertAfter(field);
		if(quiet) formGroups.addClass('has-error');
		else Dravona.errorField(name);
		return false;
	},

	// points a failing field out, by type
	_focusError: {
		text: Dravona.errorField,
		date: Dravona.errorField,
		image: Dravona.errorField,
		file: Dravona.errorField,
		// {{KIND_FOCUS_ERRORS}}
		list: function(id) {
			var select = $j(document.getElementById(id));
			if($j.fn.select2 && select.data('select2')) {
				select.select2('open');
				select.select2('close');
			}
			select.parents('.form-group').addClass('has-error');
			if(typeof Dravona.scrollTo == 'function') Dravona.scrollTo(id);
		},
		lookup: function(id) {
			Dravona.Validation._focusError.list(id + '-container');
		},
		datetime: function(id) {
			if(typeof Dravona.scrollTo == 'function') Dravona.scrollTo(id);
			var field = $j(document.getElementById(id));
			field.focus();
			var addOn = field.next();
			addOn.click();
			addOn.parents('.form-group').addClass('has-error');
		},
		html: function(id) {
			var editor = $j(document.getElementById(id)).closest('.form-group').find('.nicEdit-main').first();
			if(typeof Dravona.scrollToDOMElement == 'function') Dravona.scrollToDOMElement(editor);
			editor.focus();
		},
		radio: function(id) {
			var first = $j('input').filter(function() { return this.name === id; }).first();
			first.focus();
			first.parents('.form-group').addClass('has-error');
			if(typeof Dravona.scrollTo == 'function') Dravona.scrollTo(id, true);
		}
	},

	// whether a field holds no value, by type
	_empty: {
		text: function(id, insertMode) {
			var field = $j(document.getElementById(id));
			// an insert-only geolocation input keeps its stored position when a record is updated
			if(!insertMode && field.hasClass('requests-geolocation-if-new')) return false;
			return !Dravona.Validation._value(id).length;
		},
		list: function(id) {
			var select = $j(document.getElementById(id));
			var val = $j.fn.select2 && select.data('select2') ? select.select2('val') : select.val();
			return val === undefined || val === null || !val.length;
		},
		lookup: function(id) {
			var container = $j(document.getElementById(id + '-container'));
			var data = $j.fn.select2 && container.data('select2') ? container.select2('data') : null;
			if(data === undefined || data === null || data.id === undefined || data.id === null) return true;
			return !String(data.id).length;
		},
		date: function(id) {
			var value = function(elmId) {
				var val = $j(document.getElementById(elmId)).val();
				return val === undefined || val === null ? '' : String(val);
			};
			return !value(id).length || !value(id + '-mm').length || !value(id + '-dd').length;
		},
		datetime: function(id) {
			return !Dravona.Validation._value(id).length;
		},
		image: function(id) {
			var input = document.getElementById(id);
			var chosen = input && input.files && input.files.length > 0;
			var preview = $j(document.getElementById(id + '-image')).attr('src') || '';
			return !chosen && preview.indexOf('blank.gif') != -1;
		},
		file: function(id) {
			var input = document.getElementById(id);
			var chosen = input && input.files && input.files.length > 0;
			return !chosen && !$j(document.getElementById(id + '-link')).is(':visible');
		},
		html: function(id) {
			var content = '';
			var editor = (typeof nicEditors != 'undefined' && nicEditors) ? nicEditors.findEditor(id) : null;
			if(editor) content = editor.getContent();
			else content = Dravona.Validation._value(id);
			content = String(content === undefined || content === null ? '' : content);
			// only blanks, tabs and line breaks count as nothing: a no-break space is content
			var blanks = /^[ \t\n\r\f]+|[ \t\n\r\f]+$/g;
			if(content.replace(blanks, '').indexOf('<img ') != -1) return false;
			return !Dravona.sanitizeString(content).replace(blanks, '').length;
		},
		// {{KIND_EMPTY_CHECKS}}
		radio: function(id) {
			return !$j('input').filter(function() { return this.name === id && this.checked; }).length;
		}
	}
};


/* a press of the main mouse button, held until it is let go (or the page loses it) */
(function() {
	var v = Dravona.Validation;
	var release = function() {
		v._pressed = false;
		var marks = v._afterPress;
		v._afterPress = [];
		for(var i = 0; i < marks.length; i++) marks[i]();
	};
	document.addEventListener('mousedown', function(e) { if(e.button === 0) v._pressed = true; }, true);
	['mouseup', 'click', 'keydown', 'dragend', 'contextmenu'].forEach(function(type) { document.addEventListener(type, release, true); });
	// a list that opens its options takes the release of the press
	document.addEventListener('change', function(e) { if(e.target && e.target.tagName == 'SELECT') release(); }, true);
	window.addEventListener('blur', release);
})();


/*
 * Gives the detail-view form back what was typed before a save that the server refused: `typed`
 * holds `values` (the form's values as sent, by name), `errors` (the refused fields' messages, plain
 * text, by field) and `files` (the upload fields whose chosen files were not kept). Runs where the
 * form's markup ends, before the form's pickers, lists and editors start from what the fields hold.
 * A refused field keeps its message until its value changes.
 */
Dravona.restoreTypedForm = function(typed) {
	var values = (typed && typed.values) || {}, errors = (typed && typed.errors) || {}, files = (typed && typed.files) || [];
	var form = $j('.detail_view form, form[name=myform]').filter(function() { return $j(this).find('[name=SelectedID]').length > 0; }).first();
	if(!form.length) form = $j('form').first();
	var has = function(name) { return Object.prototype.hasOwnProperty.call(values, name); };
	var text = function(value) { return (value === undefined || value === null) ? '' : String(value); };

	// a save of a stored record: the fields the person had changed come back and count as changed
	// again; the others show what the record holds now. The form keeps the stored values it was
	// first drawn with (or, for a field another person changed meanwhile, the value now shown).
	var changed = null;
	try { changed = has('dv_changed') ? JSON.parse(text(values.dv_changed)) : null; } catch(e) { changed = null; }
	if(!Array.isArray(changed)) changed = null;
	if(changed && Dravona.editedFields) changed.forEach(function(name) { Dravona.editedFields.forced[name] = true; });
	if(has('dv_fingerprints') && form.find('#dv_fingerprints').length) form.find('#dv_fingerprints').val(text(values.dv_fingerprints));
	var restores = function(key) {
		if(key === 'dv_fingerprints' || key === 'dv_changed') return false;
		if(!changed) return true;
		// a date's parts and an upload's removal box belong to their field
		return changed.indexOf(key) != -1 || changed.indexOf(key.replace(/(Year|Month|Day|_remove)$/, '')) != -1;
	};

	form.find('input, select, textarea').each(function() {
		var name = this.name;
		if(!name) return;
		var key = name.replace(/\[\]$/, '');
		if(!restores(key)) return;
		var box = $j(this), type = (this.type || '').toLowerCase();
		if(['file', 'submit', 'button', 'image', 'reset'].indexOf(type) != -1) return;

		if(type == 'checkbox') {
			// a box left unticked is not sent
			if(/_remove$/.test(name)) return;
			if(key === name) this.checked = has(key);
			else this.checked = [].concat(values[key] || []).map(text).indexOf(this.value) != -1;
			return;
		}
		if(!has(key)) return;
		var value = values[key];

		if(type == 'radio') { this.checked = (text(value) === this.value); return; }
		if(type == 'hidden') {
			// the hidden box of a lookup: its list asks for the caption of the key it holds
			var current = Dravona['current_' + key];
			if(!current || typeof current != 'object' || Array.isArray(value)) return;
			box.val(text(value));
			current.value = text(value);
			current.text = '';
			return;
		}
		if(this.multiple) { box.val([].concat(value).map(text)); return; }
		if(Array.isArray(value)) return;
		if(this.tagName.toLowerCase() == 'select' && !box.find('option').filter(function() { return this.value === text(value); }).length) {
			// a choice the list does not offer (a day the month lacks) is told by the field's message
			return;
		}
		box.val(text(value));
	});

	// a radio-button lookup has no box yet: its buttons come later, asked for with the key that the
	// lookup holds, so it asks for the typed one and they arrive with it ticked
	Object.keys(values).forEach(function(key) {
		var current = Dravona['current_' + key];
		if(!current || typeof current != 'object' || Array.isArray(values[key])) return;
		if(form.find('input, select, textarea').filter(function() { return this.name === key; }).length) return;
		if(!document.getElementById(key + '-container')) return;
		current.value = text(values[key]);
		current.text = '';
	});

	$j(function() {
		var mark = function(field, message, isError) {
			var box = $j(document.getElementById(field));
			if(!box.length) box = form.find('[name="' + field + '"], [name="' + field + 'Year"]').first();
			if(!box.length) return;
			var group = box.closest('.form-group');
			var note = $j('<div class="help-block"></div>').text(message).addClass(isError ? 'error typed-refusal' : 'typed-refusal');
			group.find('.help-block.typed-refusal').remove();
			// the server's refusal stands in place of what the page's own checks said of the value
			if(isError) group.find('.help-block.error').remove();
			if(isError) group.addClass('has-error');
			note.insertAfter(box.closest('.input-group').length ? box.closest('.input-group') : box);
			// the message goes once the member changes the value
			group.one('change input dp.change', function() {
				group.find('.help-block.typed-refusal').remove();
				if(!group.find('.help-block.error').length) group.removeClass('has-error');
			});
		};
		Object.keys(errors).forEach(function(field) {
			var message = text(errors[field]);
			if(files.indexOf(field) != -1) message += ' ' + text(Dravona.Translate._map['choose file again']);
			mark(field, message, true);
		});
		files.forEach(function(field) {
			if(!Object.prototype.hasOwnProperty.call(errors, field)) mark(field, text(Dravona.Translate._map['choose file again']), false);
		});
		var first = form.find('.help-block.error.typed-refusal').first();
		if(first.length && typeof Dravona.scrollToDOMElement == 'function') Dravona.scrollToDOMElement(first.closest('.form-group'));
	});
};
