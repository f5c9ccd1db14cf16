/* the clear control of a date field empties its three drop-downs; clearing a set date counts as a change */
Dravona.handleClearingDates = function() {
	if(Dravona._handleClearingDatesApplied !== undefined && Dravona._handleClearingDatesApplied !== null) return;
	Dravona._handleClearingDatesApplied = true;

	$j('.detail_view').on('click', '.fd-date-clearer', function() {
		var clearer = $j(this);
		var field = clearer.data('for');
		if(field === undefined || field === null || !String(field).length) return;

		field = String(field);
		var dropDowns = $j([field + '-mm', field + '-dd', field].map(function(id) {
			return document.getElementById(id);
		}).filter(function(elm) { return elm !== null; }));

		var oldDate = dropDowns.map(function() { return $j(this).val() || ''; }).get().join('');
		dropDowns.val('');

		if(!oldDate.length) return;
		if(Dravona.editedFields) Dravona.editedFields.mark(field);
		clearer.parents('form').trigger('change');
	});
};


/*
 * The day drop-down of each date field offers only the days of the chosen month (of the chosen
 * year: 29 February in a leap year); a day chosen before that the new month lacks stays chosen,
 * with the field's message, for the member to mend. Answers whether every date field holds a date
 * that exists or none.
 */
Dravona.limitDateDays = function() {
	var valid = true;
	$j('.date-combo').each(function() {
		var combo = $j(this), field = String(combo.attr('id') || '').replace(/-date-combo$/, '');
		var day = $j(document.getElementById(field + '-dd')), month = $j(document.getElementById(field + '-mm')), year = $j(document.getElementById(field));
		if(!day.length || !month.length || !year.length) return;

		var m = parseInt(month.val(), 10), y = parseInt(year.val(), 10);
		var days = 31;
		if(m >= 1 && m <= 12) days = [31, (!(y > 0) || (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0))) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][m - 1];
		// the chosen day stays enabled: a disabled option reads as no value and is not sent, so the
		// date would come back empty instead of marked
		day.find('option').each(function() {
			var d = parseInt(this.value, 10);
			this.disabled = (d > days && !this.selected);
			$j(this).toggleClass('hidden', d > days && !this.selected);
		});

		var chosen = parseInt(day.val(), 10);
		var fits = !(chosen > days);
		if(!fits) {
			valid = false;
			// the server's own refusal of this date, given back with the form, says it already
			if(combo.closest('.form-group').find('.help-block.error.typed-refusal').length) return;
			var example = Dravona.appNow().format(Dravona.datetimeFormat('d'));
			Dravona.Validation._mark(field, false, String(Dravona.Translate._map['field must be valid date'] || '').replace('[x]', function() { return '<code>' + example + '</code>'; }), true);
		} else if(combo.closest('.form-group').find('.help-block.error').not('.typed-refusal').length) {
			Dravona.Validation._mark(field, true, '');
		}
	});
	return valid;
};

$j(function() {
	// a stored value that no date's drop-downs show (the zero date) is noted with what is stored
	$j('.date-combo[data-stored]').each(function() {
		var stored = String($j(this).attr('data-stored') || ''), field = String(this.id || '').replace(/-date-combo$/, '');
		if(!stored.length || !field.length || typeof Dravona.Validation._exampleMessage != 'function') return;
		Dravona.Validation.noteStored(field, '<code>' + $j('<span></span>').text(stored).html() + '</code> ' + Dravona.Validation._exampleMessage('field must be valid date', 'd'));
	});
	Dravona.limitDateDays();
	$j(document).on('change', '.date-combo select', function() { Dravona.limitDateDays(); });
});
