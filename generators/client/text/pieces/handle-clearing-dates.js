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

		if(oldDate.length) clearer.parents('form').trigger('change');
	});
};

