/*
 * The time one step of `step` minutes up or down from hours:minutes:seconds, as [hours, minutes]
 * (the seconds become 0). Steps are the multiples of `step` within each hour; up goes to the next
 * one, down to the one below, or to the step just under the time when it lies between two steps.
 */
Dravona.timeFieldStep = function(hours, minutes, seconds, step, up) {
	var aligned = Math.floor(minutes / step) * step;
	var h = hours, m;

	if(up) {
		m = aligned + step;
		if(m >= 60) {
			m = m % 60;
			h = (h + 1) % 24;
		}
		return [h, m];
	}

	var betweenSteps = minutes > aligned || seconds > 0;
	m = betweenSteps ? aligned : aligned - step;
	if(m < 0) {
		m = ((m % 60) + 60) % 60;
		h = (h + 23) % 24;
	}
	return [h, m];
};

/*
 * Adds clear, now, step up and step down buttons to the time fields of the detail view: to every
 * text input that has a time picker now, and to each one the moment its picker is attached later
 * (the detail view attaches its pickers after the start-up block, hooks may attach their own), so
 * that the box is wrapped before anyone can click into it and type.
 */
Dravona.addTimeFieldQuickActions = function() {
	var config = Dravona.config || {};
	if(config.disableTimeFieldQuickActions) return;

	var format = Dravona.datetimeFormat('t');
	var step = Number(config.timeFieldMinutesStep);
	if(!(step > 0)) step = 5;

	var equip = function(inputs) {
		$j(inputs).filter('input[type="text"]').each(function() {
			var input = $j(this);
			if(!input.data('timepicker')) return;
			if(input.data('quick-actions-added')) return;
			input.data('quick-actions-added', true);

			var set = function(value) {
				input.val(value).trigger('change');
				if(Dravona.editedFields) Dravona.editedFields.mark(input.attr('name'));
			};
			var stepBy = function(up) {
				var value = String(input.val() || '');
				if(value.length < 5) return;

				// a time of day has no zone: read on UTC's clock, which skips no hour
				var time = moment.utc(value, format);
				if(!time.isValid()) return;

				var hm = Dravona.timeFieldStep(time.hours(), time.minutes(), time.seconds(), step, up);
				set(time.clone().hours(hm[0]).minutes(hm[1]).seconds(0).format(format));
			};

			// wrapping moves the box: one that has the focus keeps it, and its selection
			var box = this, focused = (document.activeElement === box);
			var selection = focused ? [box.selectionStart, box.selectionEnd] : null;
			input.wrap('<div class="input-group"></div>');
			if(focused && document.activeElement !== box) {
				box.focus();
				if(selection[0] !== null) box.setSelectionRange(selection[0], selection[1]);
			}

			var group = $j('<span class="input-group-btn"></span>').insertAfter(input);
			[
				['glyphicon-remove', function() { set(''); }],
				['glyphicon-time', function() { set(moment().format(format)); }],
				['glyphicon-chevron-up', function() { stepBy(true); }],
				['glyphicon-chevron-down', function() { stepBy(false); }]
			].forEach(function(button) {
				$j('<button type="button" class="btn btn-default"><i class="glyphicon ' + button[0] + '"></i></button>')
					.on('click', button[1])
					.appendTo(group);
			});
		});
	};

	equip('input[type="text"]');

	// pickers attached from now on are equipped as they are attached
	var plugin = $j.fn.timepicker;
	if(typeof plugin != 'function' || plugin.equipsQuickActions) return;
	$j.fn.timepicker = $j.extend(function() {
		var result = plugin.apply(this, arguments);
		equip(this);
		return result;
	}, plugin, { equipsQuickActions: true });
};


/* the time picker writes hours as the application's format does: with two digits (08:05:00) */
Dravona.padTimePickerHours = function() {
	var picker = window.jQuery && jQuery.fn.timepicker && jQuery.fn.timepicker.Constructor;
	if(!picker || picker.prototype.hoursPadded) return;
	var getTime = picker.prototype.getTime;
	picker.prototype.getTime = function() {
		var time = getTime.apply(this, arguments);
		return (typeof time == 'string' && /^\d:/.test(time)) ? '0' + time : time;
	};
	picker.prototype.hoursPadded = true;
};
Dravona.padTimePickerHours();

/*
 * Attaches the time picker (`attach`) to the time box `box` around a stored TIME that no clock shows
 * (838:59:59, -01:30:00, 24:00:00) or a text that is no time: the picker would make another time of
 * it, so the box shows it as stored (and the form notes it) until the member changes it.
 */
Dravona.keepStoredTime = function(box, attach) {
	var input = $j(box), stored = $j.trim(String(input.val() || ''));
	var odd = stored.length && !/^([01]?[0-9]|2[0-3]):[0-5][0-9](:[0-5][0-9])?(\s*[ap]\.?m?\.?)?$/i.test(stored);
	if(odd) input.val('');
	attach();
	if(!odd) return;
	input.val(stored).attr('data-stored-time', stored);
};

/*
 * Lets a time be typed into the time box `box` that has a time picker: the picker fills an empty
 * box with midnight when it opens, and that filling is selected, so that the first key typed
 * replaces it.
 */
Dravona.letTimeBeTyped = function(box) {
	box = $j(box);
	Dravona.padTimePickerHours();
	// a typed time that is none (25:00) stays as typed, with a message, for the member to mend:
	// the picker would make another time of it when the box loses the focus
	var twelveHours = !!(box.data('timepicker') && box.data('timepicker').showMeridian);
	var isTime = function(text) {
		return (twelveHours ? /^(0?[0-9]|1[0-2]):[0-5]?[0-9](:[0-5]?[0-9])?\s*([ap]\.?m?\.?)?$/i : /^([01]?[0-9]|2[0-3]):[0-5]?[0-9](:[0-5]?[0-9])?$/).test(text);
	};
	box.each(function() {
		var input = this;
		var keep = function(e) {
			if(e.type == 'keydown' && e.which != 9 && e.which != 27) return;
			var text = $j.trim($j(input).val());
			// Tab leaves the box, as in any other field: the picker closes and the next field takes the focus
			if(e.type == 'keydown' && e.which == 9) {
				e.stopImmediatePropagation();
				if($j(input).data('timepicker')) $j(input).timepicker('hideWidget');
			}
			if(!text.length || isTime(text)) return Dravona.Validation._mark(input.id, true, '');
			e.stopImmediatePropagation();
			// a stored TIME that no clock shows, as the box was drawn, keeps its note and is saved as stored
			if(input.getAttribute('data-stored-time') === text) return;
			Dravona.Validation._mark(input.id, false, Dravona.Validation._exampleMessage('field must be valid time', 't'), true);
		};
		input.addEventListener('blur', keep, true);
		input.addEventListener('keydown', keep, true);
	});
	var filled = false;
	box.on('show.timepicker', function() { filled = (box.val() === ''); })
		.on('hide.timepicker keydown', function() { filled = false; })
		.on('focus click', function() { if(filled) this.select(); });
};

/*
 * The reading of a typed date and time for the date-time picker: the text in the application's
 * format (seconds optional), or an invalid moment for any other text, which the picker then keeps
 * as typed. Nothing else is guessed ("tomorrow", another order of day and month, 3:30 PM in a
 * 24-hour application). A date and time has no zone: it is held as a moment in UTC, whose clock
 * skips and repeats no hour, so that no wall time moves with the browser's zone (2024-03-31 02:30
 * in Berlin, a day that Kiritimati skipped); a moment of the browser's zone (the picker's "today")
 * becomes the UTC one that shows the same wall time.
 */
Dravona.parseTypedDateTime = function(input) {
	var wall = 'YYYY-MM-DD HH:mm:ss';
	if(moment.isMoment(input) || input instanceof Date) {
		var m = moment(input);
		return (!m.isValid() || m.isUTC()) ? m : moment.utc(m.format(wall), wall, true);
	}
	var parsed = Dravona.Validation.parseDateTime(input, Dravona.datetimeFormat('dt'));
	return parsed ? moment.utc(parsed.text, wall, true) : moment.invalid();
};

/* a typed date and time that is none (2024-02-30, "tomorrow") stays as typed, with a message */
Dravona.keepTypedDateTime = function(box) {
	var input = $j(box);
	var check = function() {
		var text = $j.trim(input.val() || '');
		if(!text.length) return Dravona.Validation._mark(input.attr('id'), true, '');
		return Dravona.Validation.value(input.attr('id'), { kind: 'datetime' }, true);
	};
	// the picker makes moments of the browser's zone (a day chosen in an empty picker, "today"):
	// each is held again as the UTC moment of its wall time, before anything counts on it (its hours)
	var inUtc = function(e) {
		if(!e.date || !moment.isMoment(e.date) || !e.date.isValid() || e.date.isUTC()) return;
		var picker = $j(this).data('DateTimePicker');
		if(picker) picker.date(Dravona.parseTypedDateTime(e.date));
	};
	input.parents('.input-group').on('dp.change', inUtc).on('dp.error', check).on('dp.change', check);
	// the picker reads the text on change and lets no later handler see the event, nor does it tell
	// of a change when a text it could not read is emptied: the check runs before the picker's
	// A Delete key empties the box through the picker, which tells of no change either: an emptied
	// box loses its message as the key is let go.
	input.each(function() {
		this.addEventListener('change', check, true);
		this.addEventListener('keyup', function() { if(!$j.trim(input.val() || '').length) check(); }, true);
	});
};
