/* lets edits of rich-text areas count as changes of their form */
Dravona.detectContentEditableChanges = function() {
	Dravona.repeatUntil({
		frequency: 2000,
		condition: function() { return $j('.has-input-handler').length > 0; },
		action: function() {
			$j('[contenteditable="true"]:not(.has-input-handler)').each(function() {
				var area = $j(this);
				area.addClass('has-input-handler').on('input', function() {
					area.parents('form').trigger('change');
				});
			});
		}
	});
};

/*
 * Orders the search results of a lookup box by relevance to the typed text: texts that begin with
 * it first, then empty texts, then by character codes. Pass as the box's sortResults option.
 */
Dravona.sortSelect2ByRelevence = function(res, cont, qry) {
	var term = (qry && qry.term !== undefined && qry.term !== null) ? String(qry.term) : '';
	var lowerTerm = term.toLowerCase();
	var textOf = function(item) {
		return (item && item.text !== undefined && item.text !== null) ? String(item.text) : '';
	};
	// a plain prefix test: characters of the term have no special meaning
	var startsWithTerm = function(item) { return textOf(item).toLowerCase().indexOf(lowerTerm) === 0; };
	var isEmpty = function(item) { return !textOf(item).trim().length; };

	res.sort(function(a, b) {
		if(term.length) {
			var sa = startsWithTerm(a), sb = startsWithTerm(b);
			if(sa != sb) return sa ? -1 : 1;
		}

		var ea = isEmpty(a), eb = isEmpty(b);
		if(ea != eb) return ea ? -1 : 1;

		var ta = textOf(a), tb = textOf(b);
		return ta < tb ? -1 : (ta > tb ? 1 : 0);
	});

	return res;
};

/*
 * The search of a lookup drop-down: with a typed text the empty choice goes after the matches, so
 * the first match is the highlighted one; Enter pressed while the matches are still on their way
 * takes the first of them when they come. `box` is the drop-down's element (set up again on every
 * reload of the lookup); `emptyValue` the key of its empty choice.
 */
Dravona.lookupSearch = function(box, emptyValue) {
	var select2 = box.data('select2');
	if(!select2 || !select2.search || !select2.dropdown || select2.lookupSearch) return;
	select2.lookupSearch = { enterPending: false };

	select2.opts.sortResults = function(results, container, query) {
		if(!query || !query.term || !Array.isArray(results)) return results;
		var isEmpty = function(r) { return r && String(r.id) === String(emptyValue); };
		return results.filter(function(r) { return !isEmpty(r); }).concat(results.filter(isEmpty));
	};

	select2.dropdown.get(0).addEventListener('keydown', function(e) {
		if(e.target !== select2.search.get(0)) return;
		select2.lookupSearch.enterPending = false;
		if((e.key !== 'Enter' && e.keyCode !== 13) || !select2.search.hasClass('select2-active')) return;
		select2.lookupSearch.enterPending = true;
		e.preventDefault();
		e.stopPropagation();
	}, true);
	box.off('.lookupSearch').on('select2-loaded.lookupSearch', function() {
		var current = box.data('select2');
		if(!current || !current.lookupSearch || !current.lookupSearch.enterPending) return;
		current.lookupSearch.enterPending = false;
		if(current.opened()) current.selectHighlighted();
	}).on('select2-close.lookupSearch', function() {
		var current = box.data('select2');
		if(current && current.lookupSearch) current.lookupSearch.enterPending = false;
	});
};

/* in a detail view reached by posting the table page, the title link acts as the Back button */
Dravona.alterDVTitleLinkToBack = function() {
	if(!$j('.detail_view').length) return;
	if(!$j('[name="SelectedID"]').length) return;
	if(/[?&]SelectedID=/.test(window.location.href)) return;

	$j('body').on('click', 'a.title-link', function(e) {
		e.preventDefault();
		$j('#deselect').click();
		return false;
	});
};

/* whether this page is the one shown right after a record was saved */
Dravona.isRecordUpdated = function() {
	var query = new URLSearchParams(window.location.search);
	return query.has('record-updated-ok') || query.has('record-added-ok');
};

/* adds a lock button beside the update button of an existing record; locked right after a save */
Dravona.lockUpdatesOnUserRequest = function() {
	var update = $j('#update');
	if(!update.length || !$j('#insert').length || !Dravona.selectedID().length) return;
	if(screen_size('xs')) return;
	if(update.hasClass('locking-enabled')) return;

	update.addClass('locking-enabled').css({ width: 'calc(100% - 3em)', overflow: 'hidden' });
	$j('<button type="button" class="btn btn-success btn-update-locker"><i class="glyphicon glyphicon-lock"></i></button>')
		.insertAfter(update);

	update.parents('.btn-group-vertical')
		.toggleClass('btn-group-vertical')
		.toggleClass('btn-group')
		.toggleClass('vspacer-lg')
		.css({ 'margin-left': 0, 'margin-right': 0 });

	var locker = $j('.btn-update-locker');
	locker
		.css({ width: '3em', overflow: 'hidden', 'padding-right': 0, 'padding-left': 0 })
		.prop('title', Dravona.Translate._map['Disable'])
		.on('click', function() {
			// the lock's own state decides: Save Changes held back by a lookup's request meanwhile is not
			// taken for a lock (the lock would show on while the button saves once the request ends)
			var button = $j(this);
			var lock = !button.hasClass('active');
			var update = $j('#update');
			update.toggleClass('user-locked', lock);
			// opened while requests hold the button back: the request guard frees it when they end
			if(lock || !(Dravona.count_ajaxes_blocking_saving > 0)) update.prop('disabled', lock);

			button.toggleClass('active', lock);
			button.prop('title', Dravona.Translate._map[lock ? 'Enable' : 'Disable']);
		});

	if(Dravona.isRecordUpdated()) locker.click();
};

/*
 * Puts the focus on the field `fn` of the detail view of table `tn` and scrolls it into view
 * (no scrolling while an alert shows). noDelay: focus at once inside a modal.
 */
Dravona.focusFormElement = function(tn, fn, noDelay) {
	if(Dravona.mobileDevice()) return;
	if(!tn || !fn) return;

	if(!noDelay) {
		// inside a Bootstrap modal: once the modal has opened and the page has its size (an in-page
		// modal opens at once)
		var modal = Dravona._framingModal();
		if(modal && modal.hasClass('modal')) {
			Dravona._afterModalOpened(modal, function() { Dravona.focusFormElement(tn, fn, true); });
			return;
		}
	}

	var scroll = !$j('.alert:visible').length;
	var scrollTo = function(elm) {
		if(scroll && typeof Dravona.scrollToDOMElement == 'function') Dravona.scrollToDOMElement(elm, -100);
	};
	var q = function(name) { return '"' + String(name).replace(/["\\]/g, '\\$&') + '"'; };

	var candidates = [
		/* {{KIND_FIRST_FOCUS_CANDIDATES}} */
		'select[id=' + q(fn) + ']',
		'input[type=text][id=' + q(fn) + ']',
		/* {{KIND_INPUT_FOCUS_CANDIDATES}} */
		'input[type=radio][name=' + q(fn) + ']',
		/* {{KIND_FOCUS_CANDIDATES}} */
		'textarea[id=' + q(fn) + ']',
		'[class~=' + q(tn + '-' + fn) + '] .nicEdit-main'
	];

	var control = $j(candidates.join(', ')).filter(function() {
		var elm = $j(this);
		return !elm.prop('disabled') && !elm.hasClass('select2-offscreen') && elm.is(':visible');
	}).first();
	if(control.length) {
		control.focus();
		scrollTo(control);
		return;
	}

	var editLink = $j(document.getElementById(fn + '-edit-link'));
	if(editLink.length) {
		editLink.click();
		scrollTo(editLink);
		return;
	}

	var lookupBoxes = $j(document.getElementById(fn + '-container')).add(document.getElementById('s2id_' + fn));
	if(lookupBoxes.length) {
		lookupBoxes.each(function() {
			var box = $j(this);
			if($j.fn.select2 && box.data('select2')) box.select2('focus');
		});
		scrollTo(lookupBoxes.first());
	}
};

