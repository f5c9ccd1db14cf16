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
		// a value that the stored record holds, left as it is, is not refused: the save keeps it
		// (a column not yet changed to the field's new definition may hold a longer one)
		var ef = Dravona.editedFields;
		var kept = !!(ef && ef.names().indexOf(name) != -1 && ef.changed().indexOf(name) == -1);
		var message = (text.length && rule && !kept) ? v._ruleError(rule, text) : '';
		var valid = v._mark(name, message === '', message, quiet);
		// {{KIND_VALUE_NOTES}}
		return valid;
	},
	// {{KIND_VALUE_MEMBERS}}

	/*
	 whether the form saves a stored record whose field `name` the person left as the page drew it:
	 the save keeps such a value as stored (the server checks only what was changed), so the page's
	 own checks do not hold it against the save either
	*/
	untouched: function(name, insertMode) {
		var ef = Dravona.editedFields;
		if(insertMode || !ef || !document.getElementById('dv_fingerprints')) return false;
		if(ef.names().indexOf(name) == -1) return false;
		return ef.changed().indexOf(name) == -1;
	},

	/*
	 marks the stored value of field `name` when it breaks `rule` (see value()): shown as stored, with
	 the rule it breaks as a note, not as an error; the note goes once the field changes
	*/
	markStored: function(name, rule) {
		var v = Dravona.Validation;
		var field = $j(document.getElementById(name));
		if(!field.length || !rule) return;
		var text = rule.kind == 'text' ? v._sentText(name) : v._value(name);
		var message = text.length ? v._ruleError(rule, text) : '';
		if(message === '') return;
		v.noteStored(name, message);
	},

	/*
	 notes under field `name` that its stored value is one the field does not take (`message`, HTML):
	 a warning, not an error; the note goes once the field changes
	*/
	noteStored: function(name, message) {
		var field = $j(document.getElementById(name));
		if(!field.length) return;
		var group = field.closest('.form-group');
		var note = $j('<div class="help-block stored-value-note"></div>').html(message);
		group.find('.stored-value-note').remove();
		group.addClass('has-warning');
		note.insertAfter(field.closest('.input-group').length ? field.closest('.input-group') : field);
		// the values of the group's controls as noted: a picker's own events as it starts change none
		var values = function() { return group.find('input, select, textarea').map(function() { return String($j(this).val()); }).get().join('\n'); };
		var noted = values();
		group.off('.storedValueNote').on('change.storedValueNote input.storedValueNote dp.change.storedValueNote', function(e) {
			// a rich text's editor writes its box only as the form is sent
			if(values() === noted && !(e.target && e.target.isContentEditable)) return;
			group.off('.storedValueNote');
			group.find('.stored-value-note').remove();
			group.removeClass('has-warning');
		});
	},

	/*
	 a typed number as stored, as the server reads it (NumberValue::typed()): written as stored, or
	 with a currency sign or code (in capitals), commas between groups of three digits before a point and the
	 decimals, a percent sign; a text that does not read so comes back as it is
	*/
	number: function(text) {
		text = String(text).replace(/^[ \t\n\r\0\x0B]+|[ \t\n\r\0\x0B]+$/g, '');
		if(/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(text)) return text;
		var m = /^([-+]?)\s*(?:[$\u20AC\u00A3\u00A5]|[A-Z]{3})?\s*([-+]?)\s*([0-9.,]+)\s*(?:%|[$\u20AC\u00A3\u00A5]|[A-Z]{3})?$/.exec(text);
		if(!m || (m[1] !== '' && m[2] !== '')) return text;
		if(!/^([0-9]+(\.[0-9]*)?|\.[0-9]+)$/.test(m[3]) && !/^[0-9]{1,3}(,[0-9]{3})+(\.[0-9]*)?$/.test(m[3])) return text;
		return (m[1] + m[2] === '-' ? '-' : '') + m[3].replace(/,/g, '');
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
		// {{KIND_RULE_ERRORS}}

		if(rule.kind == 'number') {
			// as the server reads it: 1,234.50 is 1234.50
			value = v.number(value);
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

			// the number as the column checks it: rounded to its decimals where it has them (a
			// FLOAT(8,3) takes 99999.999, which it keeps as the single-precision 100000), else a
			// FLOAT in single precision
			var number = Number(value);
			if(rule.decimals >= 0 && isFinite(number)) number = Number(number.toFixed(Math.min(rule.decimals, 100)));
			else if(rule.single && isFinite(number)) number = Math.fround(number);
			return (isFinite(number) && number >= rule.low && number <= rule.high) ? '' : say('field must be number between x and y', rule.low, rule.high, '');
		}

		if(rule.kind == 'text') {
			if(rule.chars == 1 && Array.from(value).length > 1) return String(Dravona.Translate._map['field must be text of one character'] || '');
			if(rule.chars > 0 && Array.from(value).length > rule.chars) return say('field must be text of at most x characters', rule.chars, '', 'locale-int');
			if(rule.bytes > 0 && v._sentLength(value) > rule.bytes) return say('field must be text of at most x bytes', rule.bytes, '', 'locale-int');
			// an address as a browser takes it in an e-mail field (the server checks the same)
			if(rule.email && !/^[a-zA-Z0-9.!#$%&'*+\/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?(?:\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$/.test(value.trim()))
				return String(Dravona.Translate._map['invalid email'] || '');
		}

		return '';
	},
	// {{KIND_READING_MEMBERS}}

	// the field's text as the form sends it: line breaks as CR LF
	_sentText: function(name) {
		var val = $j(document.getElementById(name)).val();
		return (val === undefined || val === null ? '' : String(val)).replace(/\r?\n/g, '\r\n');
	},

	// the bytes of `text` as the form sends it, in the page's own character set, which is how the
	// server counts them
	_sentLength: function(text) {
		if(String(document.characterSet || 'UTF-8').toUpperCase() == 'UTF-8')
			return (typeof TextEncoder != 'undefined') ? new TextEncoder().encode(text).length : unescape(encodeURIComponent(text)).length;

		// an address's query is written in the page's character set as a form's fields are (a
		// character the set lacks as &#N;); the characters that an address keeps apart are ASCII, a
		// byte each in every such set, and stand in as a letter
		var a = document.createElement('a');
		a.href = '?' + text.replace(/[\x00-\x2f\x3a-\x40\x5b-\x60\x7b-\x7f]/g, 'a');
		var query = a.search.replace(/^\?/, '');
		return query.length - 2 * (query.match(/%[0-9A-Fa-f]{2}/g) || []).length;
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
		// {{KIND_FOCUS_ERRORS_AS_TEXT}}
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
		// {{KIND_OWN_FOCUS_ERRORS}}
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
		// {{KIND_VALUE_EMPTY_CHECKS}}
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


/*
 notes beside the lookup drop-down `container` (a jQuery object) that the key it holds names no
 record the lookup offers (the parent record is gone); the note goes once another choice is made
*/
Dravona.lookupNotFound = function(container, missing) {
	var group = container.closest('.form-group');
	group.find('.lookup-not-found').remove();
	if(!missing) return;
	group.addClass('has-warning');
	$j('<div class="help-block lookup-not-found"></div>')
		.text(String(Dravona.Translate._map['record not found'] || ''))
		.insertAfter(container);
	container.one('change', function() {
		group.find('.lookup-not-found').remove();
		group.removeClass('has-warning');
	});
};

/* a stored record's values that break their field's rules are marked as the form opens */
$j(function() {
	if(!document.getElementById('dv_fingerprints') || typeof Dravona.currentTableName != 'function') return;
	var table = Dravona.currentTableName();
	var check = table ? window[table + '_validateData'] : null;
	var rules = (typeof check == 'function' && check.valueRules) || {};
	Object.keys(rules).forEach(function(name) { Dravona.Validation.markStored(name, rules[name]); });
});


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
