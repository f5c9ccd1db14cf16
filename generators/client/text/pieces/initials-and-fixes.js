/* initials and fixes */
$j(function() {
	// calls a feature of another part of the library when this build of the page has it
	var feature = function(owner, name) {
		var args = Array.prototype.slice.call(arguments, 2);
		if(owner && typeof owner[name] == 'function') return owner[name].apply(owner, args);
	};

	Dravona.count_ajaxes_blocking_saving = 0;

	/* add ":truncated" pseudo-class to detect elements with clipped text */
	$j.expr[':'].truncated = function(obj) {
		var $this = $j(obj);
		var $c = $this
			.clone()
			.css({ display: 'inline', width: 'auto', visibility: 'hidden', 'padding-right': 0 })
			.css({ 'font-size': $this.css('font-size') })
			.appendTo('body');

		var e_width = $this.outerWidth();
		var c_width = $c.outerWidth();
		$c.remove();

		return c_width > e_width;
	};

	$j(window).resize(function() {
		/* adjust the width of detail view images */
		var imgWidthFactor = ($j(window).width() >= 992 ? 0.6 : 0.9);
		$j('.detail_view .img-responsive').css({ 'max-width': parseInt($j('.detail_view').width() * imgWidthFactor) + 'px' });

		/* the gap below the fixed navigation bar */
		var nh = $j('.navbar-fixed-top:visible > .navbar-header');
		$j('.top-margin-adjuster').height(nh.length ? nh.height() : 10);

		/* reduce clipped button labels to their icon */
		$j('.btn.truncate:truncated').each(function() {
			var $btn = $j(this);
			$btn.html($btn.html().replace(/.*(<i.*?><\/i>).*/, '$1'));
		});
	});

	setTimeout(function() { $j(window).resize(); }, 1000);
	setTimeout(function() { $j(window).resize(); }, 3000);

	/* keep the save buttons disabled while lookup, autofill and uniqueness requests run */
	var ajax_blockers = new RegExp('(ajax_combo\\.php|_autofill\\.php|ajax_check_unique\\.php)');
	var updateBtnHtml = '', insertBtnHtml = '';
	$j(document).ajaxSend(function(e, r, s) {
		if(!ajax_blockers.test(s.url)) return;

		Dravona.count_ajaxes_blocking_saving++;
		$j('#update, #insert').prop('disabled', true);
		if(!updateBtnHtml.length) updateBtnHtml = $j('#update').html() || '';
		if(!insertBtnHtml.length) insertBtnHtml = $j('#insert').html() || '';
		if(updateBtnHtml.length) $j('#update').html('<i class="glyphicon glyphicon-refresh loop-rotate"></i>');
		if(insertBtnHtml.length) $j('#insert').html('<i class="glyphicon glyphicon-refresh loop-rotate"></i>');
	});
	$j(document).ajaxComplete(function(e, r, s) {
		if(!ajax_blockers.test(s.url)) return;

		Dravona.count_ajaxes_blocking_saving = Math.max(Dravona.count_ajaxes_blocking_saving - 1, 0);
		if(Dravona.count_ajaxes_blocking_saving > 0) return;

		$j('#update:not(.user-locked), #insert').prop('disabled', false);
		if(updateBtnHtml.length) $j('#update').html(updateBtnHtml);
		if(insertBtnHtml.length) $j('#insert').html(insertBtnHtml);

		// a save clicked while the requests ran is carried out now
		var held = heldSave;
		heldSave = null;
		if(held && !held.disabled) $j(held).click();
	});

	/*
	 * A click on a save button that lands while the requests above keep it disabled: leaving a field
	 * (its change starts e.g. the uniqueness check) disables the button between the press and the
	 * release of that same click, and a disabled button gets no click. The press and the release
	 * still reach it, so the save is held and carried out once the requests end.
	 */
	var heldSave = null, pressedSave = null;
	var saveButton = function(target) { return $j(target).closest('#update, #insert').get(0) || null; };
	document.addEventListener('pointerdown', function(e) { pressedSave = saveButton(e.target); }, true);
	document.addEventListener('pointerup', function(e) {
		var button = saveButton(e.target), pressed = pressedSave;
		pressedSave = null;
		if(button && button === pressed && button.disabled && Dravona.count_ajaxes_blocking_saving > 0) heldSave = button;
	}, true);

	/* limit images to their natural width */
	var limitToNaturalWidth = function(container) {
		$j(container + ' .img-responsive').each(function() {
			var img = $j(this), copy = new Image();
			copy.onload = function() {
				var limit = copy.width, maxWidth = $j(container).first().width() * 0.6;
				if(limit > maxWidth) limit = maxWidth;
				img.css({ 'max-width': limit + 'px' });
			};
			copy.src = img.attr('src');
		});
	};
	limitToNaturalWidth('.detail_view');
	limitToNaturalWidth('.table-responsive');

	/* record selectors of the table view */
	$j('.record_selector').click(function() {
		update_action_buttons();
	});
	$j('#select_all_records').click(function() {
		$j('.record_selector').prop('checked', $j('#select_all_records').prop('checked'));
		update_action_buttons();
	});

	/* let select2 inputs work inside modals */
	if($j.fn.modal && $j.fn.modal.Constructor) $j.fn.modal.Constructor.prototype.enforceFocus = function() {};

	/* remove empty navbar menus */
	$j('nav li.dropdown').each(function() {
		var dd = $j(this);
		if(!dd.children('.dropdown-menu').children('li').length) dd.remove();
	});

	update_action_buttons();

	/* remove references to empty uploads and empty mail links */
	if(Dravona.config && Dravona.config.imgFolder !== undefined) {
		var imgFolder = Dravona.config.imgFolder;
		$j('.table a[href]').filter(function() { return $j(this).attr('href') === imgFolder; }).remove();
		$j('img[src]').filter(function() { return $j(this).attr('src') === imgFolder; }).remove();
	}
	$j('a[href]').filter(function() { return $j(this).attr('href') === 'mailto:'; }).remove();

	/* mirror floated elements in right-to-left themes */
	if($j('.theme-rtl').length) $j('.navbar-left, .navbar-right, .pull-left, .pull-right').addClass('flip');

	/* links inside alerts */
	$j('.alert a:not(.btn)').addClass('alert-link');

	/* highlight selected records */
	setInterval(function highlightSelectedRows() {
		feature(Dravona, 'defineHighlightClass');
		$j('tr .record_selector').each(function() {
			var sel = $j(this), highlight = sel.prop('checked') || sel.is(':focus');
			sel.parents('tr').toggleClass('highlighted-record', highlight);
		});
	}, 100);

	/* format numbers in the browser's locale */
	if(!Dravona.noLocaleFormatting) setInterval(function() {
		$j('.locale-int, .locale-float').each(function() {
			var elm = $j(this), text = elm.text().trim();
			var formatted = Dravona.localeFormat(text, elm.hasClass('locale-int'));
			if(formatted !== text) elm.text(formatted);
		});
	}, 100);

	feature(Dravona.calculatedFields, 'init');

	// {{KIND_START_UP_INPUTS}}
	/* confirm deleting a record */
	$j('button[id=delete]').click(function(e) {
		if(!confirm(Dravona.Translate._map['are you sure?'])) {
			e.preventDefault();
			return false;
		}
		Dravona.suppressBeforeUnloadWarning = true;
	});

	/* focus the content of a collapsed detail view section when expanded */
	$j('.detail_view').on('click', '.btn[data-toggle="collapse"]', function() {
		var target = $j(this).data('target');
		setTimeout(function() { $j(target).focus(); }, 100);
	});

	feature(Dravona, 'alterDVTitleLinkToBack');
	feature(Dravona, 'lockUpdatesOnUserRequest');

	/* hide table view tools when there are no records */
	if($j('.table_view').length) {
		var tvHasWarning = $j('.table_view tfoot .alert-warning').length > 0;
		setInterval(function() {
			var tools = $j('#Print, #CSV, .tv-tools, .table_view thead, .table_view tr.success')
				.add($j('.tv-toggle').parent());
			tools.toggleClass('hidden', tvHasWarning);
		}, 100);
	}

	/* no child records tabs for new records */
	Dravona.newRecord(function() {
		$j('.children-tabs').remove();
	});

	feature(Dravona, 'handleKeyboardShortcuts');
	feature(Dravona, 'updateKeyboardShortcutsStatus');
	// {{KIND_START_UP_HANDLERS}}

	Dravona.once({
		condition: function() { return $j('.nicedit-bg').length > 0; },
		action: function() { feature(Dravona, 'applyNiceditBgColors'); },
		timeout: 30000
	});

	/* read-only lookups in the detail view */
	Dravona.once({
		condition: function() { return $j('.lookup-flex .match-text').length > 0; },
		action: function() {
			$j('.lookup-flex .match-text')
				.addClass('rspacer-lg')
				.parents('.lookup-flex')
				.removeClass('lookup-flex')
				.addClass('form-control-static');
		},
		timeout: 30000
	});

	// {{KIND_START_UP_CONTROLS}}
	/* open modal links in a modal window */
	$j('body').on('click', 'a[href].modal-link', function(e) {
		e.preventDefault();
		var link = $j(this), url = link.attr('href');
		var title = link.attr('title');
		if(!title) title = link.text();
		// the title is shown as markup: keep it the plain text it is
		title = $j('<span></span>').text(title).html();

		if(link.hasClass('children-count-link') || link.hasClass('escape-embedded')) {
			var newTab = $j('<a target="_blank" class="btn btn-default btn-xs"><i class="glyphicon glyphicon-new-window"></i></a>')
				.attr('href', url.replace(/&?Embedded=1/, ''))
				.attr('title', Dravona.Translate._map['open in new tab']);
			title += ' ' + newTab.prop('outerHTML');
		}

		var options = { url: url, title: title, size: 'full' };
		if(link.hasClass('new-child') || link.hasClass('confirm-before-closing'))
			options.beforeClose = function(e) { return feature(Dravona, 'confirmBeforeClosingModal', e); };

		modal_window(options);
	});
	$j('body').on('click', '.modal-title a.btn[target="_blank"], .inpage-modal-title a.btn[target="_blank"]', function() {
		var modal = feature(Dravona, 'getModal');
		if(modal) modal.dravonaModal('hide');
	});

	/* children counts */
	feature(Dravona, 'updateChildrenCount');
	$j(document).on('childrenCountChanged', function() { feature(Dravona.calculatedFields, 'init'); });
	$j(document).on('click', '.update-children-count', function() { feature(Dravona, 'updateChildrenCount', false); });

	/* date locale */
	Dravona.once({
		condition: function() { return Dravona.Translate !== undefined; },
		action: function() {
			if(typeof moment == 'function') moment.locale(Dravona.Translate._map['datetimepicker locale']);
		}
	});

	/* hide upload toolboxes that show nothing */
	$j('.upload-toolbox').toggleClass('hidden', !$j('.upload-toolbox').children(':not(.hidden)').length);

	/* copy SQL queries to the clipboard */
	$j(document).on('click', '.sql-query-copier', function() {
		var copier = $j(this), query = copier.siblings('.sql-query-container').text().trim();
		if(!query.length) return;

		Dravona.copyToClipboard(query);
		copier.text(Dravona.Translate._map['copied']);
		setTimeout(function() { copier.text(Dravona.Translate._map['click to copy']); }, 1000);
	});
	$j(document).on('click', '.sql-query-container', function() {
		$j(this).siblings('.sql-query-copier').click();
	});

	/* images without their lightbox links in the printable table view */
	if(feature(Dravona, 'currentViewIs', 'TVP')) {
		$j('a[data-lightbox]').each(function() {
			if(this.firstChild) $j(this).replaceWith(this.firstChild);
		});
	}

	/* no record selection in embedded pages */
	if(Dravona.isEmbedded()) $j('.select_all_records, .record_selector').remove();

	feature(Dravona, 'renderDVLayoutToolbar');
	feature(Dravona, 'renderTVRecordsPerPageSelector');
	feature(Dravona, 'appendRecordsPerPageToTableLinks');

	$j('#insert').click(function(e) { return feature(Dravona, 'handleSubmitRecord', e, true); });
	$j('#update').click(function(e) { return feature(Dravona, 'handleSubmitRecord', e, false); });

	feature(Dravona, 'handleCaptureLocation');
	feature(Dravona, 'handleDVFormChange');
	feature(Dravona, 'handleDVFormSubmission');
	// {{KIND_START_UP_ACTIONS}}
	feature(Dravona, 'handleLightbox');
	feature(Dravona, 'enhanceMobileUX');
	feature(Dravona, 'controlBackButtonBehavior');
	feature(Dravona, 'handleSaveFilters');
	feature(Dravona, 'handleSavedFiltersList');
	feature(Dravona.Translate, 'apply');
	feature(Dravona, 'handleToggleDV');
});

/* show the buttons of selected records only while records are selected */
function update_action_buttons() {
	var selectors = $j('.record_selector');
	var checked = selectors.filter(':checked').length;
	if(checked) {
		$j('.selected_records').removeClass('hidden');
		$j('#select_all_records').prop('checked', checked == selectors.length);
	} else {
		$j('.selected_records').addClass('hidden');
	}
}

/* keep tables of responsive wrappers from overflowing them by a fraction of a pixel */
function fix_table_responsive_width() {
	var wrapper = $j('div.table-responsive').first();
	if(!wrapper.length) return;
	var w = wrapper.width();
	if(!w) return;

	var table = $j('div.table-responsive table');
	table.css({ width: '100%' });
	if(table.width() == wrapper.width()) table.css({ width: (wrapper.width() - 1) + 'px' });
}

