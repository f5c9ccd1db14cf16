/* after the first change of the detail view: Back reads Cancel and leaving the page (or its modal) asks first */
Dravona.handleDVFormChange = function() {
	if(Dravona._handleDVFormChangeApplied !== undefined && Dravona._handleDVFormChangeApplied !== null) return;
	Dravona._handleDVFormChangeApplied = true;

	if(!$j('#insert').length && !$j('#update').length) return;

	var form = $j('form').first();
	// typing counts at once: a person may leave the page with the cursor still in the field
	form.on('change input', function(e) {
		if(form.data('already_changed')) return;
		if(e.target && e.target.id === 'SearchString') return;
		// only the detail view's own fields count (the form itself when a field's helper signals
		// the change): the table view's row check boxes and column choices share the page's form
		if(e.target && e.target !== form.get(0) && !$j(e.target).closest('.dv-form').length) return;

		var back = $j('#deselect');
		if(back.length) {
			back.removeClass('btn-default').addClass('btn-warning');
			// the label follows the icon; a Back button that shows its icon only (the small-screen bar) keeps it
			var label = back.get(0).lastChild;
			if(label && label.nodeType === 3) label.textContent = ' ' + Dravona.Translate._map['Cancel'];
		}

		// closing the modal asks through the modal; leaving the page that holds it (a link, Back, the
		// sign-in check) unloads this framed page too, which then asks as a page of its own does
		var framed = window.parent !== window && Dravona.ImInsideModal();
		if(framed) Dravona.getParentModal().data('unsaved_changes', true);
		window.onbeforeunload = function(event) {
			if(Dravona.suppressBeforeUnloadWarning) return;
			// a modal closed, or whose changes were discarded, keeps its page hidden a while: it asks no more
			if(framed) {
				var modal = Dravona.getParentModal();
				if(modal === null || !modal.data('unsaved_changes')) return;
			}

			var message = Dravona.Translate._map['discard changes confirm'];
			event = event || window.event;
			if(event) {
				event.preventDefault();
				event.returnValue = message;
			}
			return message;
		};

		form.data('already_changed', true);
	});
};

/* a click on anything in the form but the save buttons switches the browser's own field checks off */
Dravona.handleDVFormSubmission = function() {
	if(Dravona._handleDVFormSubmissionApplied !== undefined && Dravona._handleDVFormSubmissionApplied !== null) return;
	Dravona._handleDVFormSubmissionApplied = true;

	$j('form').first().on('click', ':not([id=insert],[id=update])', function() {
		$j(this).closest('form').attr('novalidate', 'novalidate');
	});
};

