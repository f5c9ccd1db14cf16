/* the map search link of a browser position */
Dravona.geolocationSearchLink = function(position) {
	return 'https://www.google.com/maps/search/?api=1&query=' + position.coords.latitude + ',' + position.coords.longitude;
};

/* how long a save or a capture waits for the browser's position before going the failure way (ms) */
Dravona.geolocationTimeout = Dravona.geolocationTimeout || 15000;

/*
 * Asks the browser for its position; calls exactly one of success(position) and failure() within
 * Dravona.geolocationTimeout, also when the browser never answers (a permission prompt left open,
 * a position that never comes).
 */
Dravona.requestPosition = function(success, failure) {
	var answered = false, limit = Dravona.geolocationTimeout;
	var once = function(fn) {
		return function(arg) {
			if(answered) return;
			answered = true;
			clearTimeout(timer);
			fn(arg);
		};
	};
	success = once(success);
	failure = once(failure);
	if(!navigator.geolocation) { failure(); return; }

	// the browser's own limit counts only once the member has allowed the request; this one counts from now
	var timer = setTimeout(failure, limit + 1000);
	try {
		navigator.geolocation.getCurrentPosition(success, failure, { timeout: limit, maximumAge: 60000 });
	} catch(e) {
		failure();
	}
};

/*
 * Whether the editable detail view has geolocation inputs.
 * autoOnly: leave out the buttons that capture the position on demand.
 */
Dravona.formHasGeolocationFields = function(autoOnly) {
	if(autoOnly === undefined) autoOnly = false;

	var canInsert = $j('#insert').length > 0, canUpdate = $j('#update').length > 0;
	if(!canInsert && !canUpdate) return false;

	if($j('input.requests-geolocation').length) return true;
	// on an existing record #insert is the save-as-copy button
	if($j('input.requests-geolocation-if-new').length && canInsert) return true;
	return !autoOnly && $j('.capture-geolocation:visible').length > 0;
};

/* whether a save in the given mode needs the position because a required automatic input applies */
Dravona.formRequiresGeolocation = function(insertMode) {
	if(!Dravona.formHasGeolocationFields()) return false;
	if($j('input.requests-geolocation[required]').length) return true;
	return !!insertMode && $j('input.requests-geolocation-if-new[required]').length > 0;
};

/*
 * Fills the automatic geolocation inputs that apply to a save in the given mode with the user's
 * position, then calls callback once with GEOLOCATION_POPULATED, NO_GEOLOCATION or
 * NO_GEOLOCATION_THOUGH_REQUIRED.
 */
Dravona.populateAutomaticGeolocationFields = function(callback, insertMode) {
	if(insertMode === undefined) insertMode = false;

	if(!Dravona.formHasGeolocationFields(true)) {
		callback(NO_GEOLOCATION);
		return;
	}

	var failed = Dravona.formRequiresGeolocation(insertMode) ? NO_GEOLOCATION_THOUGH_REQUIRED : NO_GEOLOCATION;
	Dravona.requestPosition(
		function(position) {
			var targets = $j('input.requests-geolocation');
			if(insertMode) targets = targets.add($j('input.requests-geolocation-if-new'));
			targets.val(Dravona.geolocationSearchLink(position));
			// the position taken at the save is saved with the record
			Dravona.editedFields.mark(targets.map(function() { return this.name; }).get());
			callback(GEOLOCATION_POPULATED);
		},
		function() {
			callback(failed);
		}
	);
};

/* binds the buttons that capture the user's position on demand and show it on a map */
Dravona.handleCaptureLocation = function() {
	if(Dravona._handleCaptureLocationCalled !== undefined && Dravona._handleCaptureLocationCalled !== null) return;
	Dravona._handleCaptureLocationCalled = true;

	if(!$j('.capture-geolocation').length) return;
	if(!$j('#insert').length && !$j('#update').length) return;

	$j('.capture-geolocation').on('click', function(e) {
		e.preventDefault();
		var button = $j(this);
		var formGroup = button.closest('.form-group');
		var errorDiv = formGroup.find('.geolocation-error');

		var showError = function() {
			errorDiv.removeClass('hidden');
			formGroup.addClass('has-error');
		};

		errorDiv.addClass('hidden');
		formGroup.removeClass('has-error');

		button.prop('disabled', true);
		Dravona.requestPosition(
			function(position) {
				var boxes = formGroup.find('input').val(Dravona.geolocationSearchLink(position));
				Dravona.editedFields.mark(boxes.map(function() { return this.name; }).get());

				var map = formGroup.find('.googlemap-container');
				if(map.length) {
					var place = position.coords.latitude + ',' + position.coords.longitude;
					var key = (Dravona.config && Dravona.config.googleAPIKey) ? Dravona.config.googleAPIKey : '';
					map.empty().append(
						$j('<iframe allowfullscreen loading="lazy" frameborder="0"></iframe>')
							.attr('style', 'border: none; width: 100%; height: 300px;')
							.attr('src', 'https://www.google.com/maps/embed/v1/place?key=' + encodeURIComponent(key) +
								'&q=' + place + '&zoom=15&maptype=roadmap')
					);
				}
				button.prop('disabled', false);
			},
			function() {
				showError();
				button.prop('disabled', false);
			}
		);
	});
};

/*
 * Saves the detail view's record after every check of the browser side has passed: unique
 * fields, the position for geolocation fields, the table's field checks and the owner's own
 * checks. insertMode: true saves a new record (or a copy), false the displayed record.
 */
Dravona.handleSubmitRecord = function(e, insertMode) {
	var table = Dravona.currentTableName();
	// a page that is not a table page keeps its own way of saving
	if(!table) return;

	e.preventDefault();

	/*
	 * Checks of the application's owner: define in hooks/header-extras.php, hooks/footer-extras.php,
	 * the table's hooks/<table>-dv.js or the output of the <table>_dv() hook in hooks/<table>.php:
	 *
	 *   function <table>_customValidateData(insertMode) {
	 *       // true when all custom checks pass, false to stop the save
	 *   }
	 *
	 * It runs only after all built-in checks have passed.
	 */
	var form = $j(e.target).closest('form');
	var validationFunction = window[table + '_validateData'];
	if(typeof validationFunction != 'function') validationFunction = function() { return true; };
	var customValidationFunction = window[table + '_customValidateData'];
	if(typeof customValidationFunction != 'function') customValidationFunction = function() { return true; };
	var actionButtons = $j(document.getElementById(table + '_dv_action_buttons')).find('button');

	var enableButtons = function() { actionButtons.prop('disabled', false); };
	actionButtons.prop('disabled', true);

	// copy the rich-text editors into their fields
	if(typeof nicEditors != 'undefined' && nicEditors && nicEditors.editors) {
		for(var i = 0; i < nicEditors.editors.length; i++) {
			var instances = nicEditors.editors[i].nicInstances;
			if(!instances) continue;
			for(var j = 0; j < instances.length; j++) instances[j].saveContent();
		}
	}

	var uniqueFields = window[table + 'UniqueFields'];
	if(Array.isArray(uniqueFields)) {
		for(var u = 0; u < uniqueFields.length; u++) {
			if(Dravona.checkUnique(table, uniqueFields[u], !insertMode, false)) continue;
			enableButtons();
			return;
		}
	}

	Dravona.populateAutomaticGeolocationFields(function(result) {
		if(result == NO_GEOLOCATION_THOUGH_REQUIRED) {
			Dravona.modalError(Dravona.Translate._map['You must allow the browser to capture your location']);
			enableButtons();
			return;
		}

		if(!validationFunction(insertMode) || !customValidationFunction(insertMode)) {
			enableButtons();
			return;
		}

		$j('<input type="hidden" value="1">')
			.attr('name', insertMode ? 'insert_x' : 'update_x')
			.appendTo(form);

		// a save of the stored record writes only the fields the person changed; a copy of it takes
		// the others as the record holds them
		form.find('input[name=dv_changed]').remove();
		if(form.find('#dv_fingerprints').length)
			$j('<input type="hidden" name="dv_changed">').val(JSON.stringify(Dravona.editedFields.changed())).appendTo(form);

		Dravona.suppressBeforeUnloadWarning = true;

		if(Dravona.ImInsideModal()) {
			var parentModal = Dravona.getParentModal();
			if(parentModal !== null) parentModal.data('unsaved_changes', false);
		}

		// the form's own submit: no submit event, no browser checks; also when a field is named "submit"
		if(form.length) HTMLFormElement.prototype.submit.call(form.get(0));
	}, insertMode);
};

/* shows `message` (markup) in a modal window styled as a red alert box */
Dravona.modalError = function(message) {
	var id = modal_window({ message: message });
	$j(document.getElementById(id)).find('.modal-body')
		.addClass('alert alert-danger')
		.css({ margin: 0 })
		.append('<button type="button" class="close" data-dismiss="modal" aria-label="Close"><span aria-hidden="true">&times;</span></button>');
};


/*
 * The fields of a stored record's form that were changed. A save sends their names (dv_changed)
 * and the server writes only those: a value that the form could not show as it is (an option
 * outside the list, a line break in a one-line box, bytes that are no text) stays as stored.
 *
 * A field counts as changed when
 * - one of its controls no longer holds what the server drew into it (a script of the page or of
 *   the owner set it, with or without an event), a one-line box compared as the browser shows what
 *   was drawn (line breaks removed); controls whose drawn state a widget rewrites when it starts
 *   (see `drawnStateKept`) are left to the next two rules;
 * - the person changed it: the value its controls hold when the person first reaches the field (a
 *   pointer or a key inside the field's group) is the one the page filled it with, however late
 *   that was (a lookup's list, the rich-text editor, auto-fill); it counts as changed when its
 *   controls hold another value at the save;
 * - a script said so: Dravona.editedFields.mark(name), or its typed value came back after a
 *   refused save (`forced`).
 *
 * Scripts that set a field by themselves (hooks/TABLENAME-dv.js, header-extras.php, ...) call
 *   Dravona.editedFields.mark('field_name');
 * after setting it, so that a save writes the field whatever control it has.
 */
Dravona.editedFields = { before: {}, forced: {} };

/* the names of the fields whose stored values the form was drawn with, [] on other forms */
Dravona.editedFields.names = function() {
	var box = document.getElementById('dv_fingerprints');
	if(!box) return [];
	try {
		var drawn = JSON.parse(box.value);
		return (drawn && typeof drawn == 'object') ? Object.keys(drawn) : [];
	} catch(e) {
		return [];
	}
};

/* the controls of field `name` in the form: the field's box, its list, its date parts, its upload's removal */
Dravona.editedFields.controls = function(name) {
	var box = document.getElementById('dv_fingerprints');
	if(!box || !box.form) return [];
	var names = [name, name + '[]', name + 'Year', name + 'Month', name + 'Day', name + '_remove'];
	return [].filter.call(box.form.elements, function(el) { return names.indexOf(el.name) != -1; });
};

/* the value field `name` holds, as one text */
Dravona.editedFields.value = function(name) {
	return JSON.stringify(Dravona.editedFields.controls(name).map(function(el) {
		var type = (el.type || '').toLowerCase();
		if(type == 'checkbox' || type == 'radio') return [el.name, el.value, el.checked];
		if(type == 'file') return [el.name, [].map.call(el.files || [], function(f) { return f.name + ':' + f.size; })];
		if(el.multiple) return [el.name, [].filter.call(el.options, function(o) { return o.selected; }).map(function(o) { return o.value; })];
		return [el.name, el.value];
	}));
};

/* the elements the person reaches field `name` through: its controls and the widgets drawn for them */
Dravona.editedFields.areas = function(name) {
	var areas = Dravona.editedFields.controls(name);
	['s2id_' + name + '-container', 's2id_' + name].forEach(function(id) {
		var el = document.getElementById(id);
		if(el) areas.push(el);
	});
	var editor = (typeof nicEditors != 'undefined' && nicEditors && nicEditors.findEditor) ? nicEditors.findEditor(name) : null;
	if(editor && editor.editorContain) areas.push(editor.editorContain);
	return areas;
};

/* the person reaches the element `target`: the fields of its group note the values they hold */
Dravona.editedFields.reach = function(target, changing) {
	if(!target || target.nodeType !== 1) return;
	var names = Dravona.editedFields.names();
	if(!names.length) return;
	var group = target.closest ? target.closest('.form-group') : null;
	names.forEach(function(name) {
		if(Dravona.editedFields.before[name] !== undefined || Dravona.editedFields.forced[name]) return;
		var reached = Dravona.editedFields.areas(name).some(function(area) {
			return group ? group.contains(area) : (area === target || area.contains(target));
		});
		if(!reached) return;
		// a value that changed before the person reached the field (the browser's own filling-in) is a change
		if(changing) Dravona.editedFields.forced[name] = true;
		else Dravona.editedFields.before[name] = Dravona.editedFields.value(name);
	});
};

/*
 * Field `name` (or each field of a list of names) was set by a script: a save of the record writes
 * it, whatever its controls hold. For scripts that set a value without the person's action.
 */
Dravona.editedFields.mark = function(name) {
	[].concat(name).forEach(function(n) {
		if(n === undefined || n === null) return;
		n = String(n).replace(/\[\]$/, '');
		if(n.length) Dravona.editedFields.forced[n] = true;
	});
};

/*
 * Whether a widget of the page keeps control `el` of field `name` itself, so that the state the
 * server drew into it says nothing of a change: a hidden box (a lookup's value, which its list
 * sets as it starts; the browser keeps no drawn value of it apart), a time or date-time box whose
 * picker rewrites what it cannot show (a time past 24 hours, a wall time the browser's zone skips),
 * the text area under a rich-text editor.
 */
Dravona.editedFields.drawnStateKept = function(el, name) {
	var type = (el.type || '').toLowerCase();
	if(type == 'hidden') return true;
	if(typeof $j == 'function' && ($j(el).data('timepicker') || $j(el).closest('.input-group').data('DateTimePicker'))) return true;
	if(el.tagName.toLowerCase() == 'textarea' && typeof nicEditors != 'undefined' && nicEditors && nicEditors.findEditor && nicEditors.findEditor(name)) return true;
	return false;
};

/* whether control `el` holds another state than the one the server drew into it */
Dravona.editedFields.leftDrawn = function(el) {
	var type = (el.type || '').toLowerCase();
	if(type == 'checkbox' || type == 'radio') return el.checked !== el.defaultChecked;
	if(type == 'file') return !!(el.files && el.files.length);
	if(el.tagName.toLowerCase() == 'select') {
		var options = [].slice.call(el.options);
		if(el.multiple) return options.some(function(o) { return o.selected !== o.defaultSelected; });
		// one choice: the last one drawn as chosen, or else the first that can be chosen
		var drawn = -1;
		options.forEach(function(o, i) { if(o.defaultSelected) drawn = i; });
		if(drawn == -1) options.some(function(o, i) { if(!o.disabled) { drawn = i; return true; } return false; });
		return el.selectedIndex !== drawn;
	}
	if(el.tagName.toLowerCase() == 'textarea') return el.value !== el.defaultValue.replace(/\r\n?/g, '\n');
	// a box shows the drawn value as the browser cleans it for its kind (a one-line box drops line breaks)
	var shown = document.createElement('input');
	try { shown.type = type; } catch(e) { /* a kind the browser does not know is a text box */ }
	shown.multiple = !!el.multiple;
	shown.value = el.defaultValue;
	return el.value !== shown.value;
};

/* the names of the fields that were changed (see above) */
Dravona.editedFields.changed = function() {
	var ef = Dravona.editedFields;
	return ef.names().filter(function(name) {
		if(ef.forced[name]) return true;
		if(ef.before[name] !== undefined && ef.value(name) !== ef.before[name]) return true;
		return ef.controls(name).some(function(el) { return !ef.drawnStateKept(el, name) && ef.leftDrawn(el); });
	});
};

if(typeof document != 'undefined' && document.addEventListener) {
	// not the focus: the page may put it into a field before it is filled, and a key or a pointer
	// comes before any change the person makes
	['pointerdown', 'mousedown', 'touchstart', 'contextmenu', 'keydown', 'paste', 'dragenter', 'drop'].forEach(function(type) {
		document.addEventListener(type, function(e) { if(e.isTrusted) Dravona.editedFields.reach(e.target, false); }, true);
	});
	['input', 'change'].forEach(function(type) {
		// also one that a script sends for the person (a test driving the page, an assistive tool):
		// the page's own filling-in sends no native events
		document.addEventListener(type, function(e) { Dravona.editedFields.reach(e.target, true); }, true);
	});
}
