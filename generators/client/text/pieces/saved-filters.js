/* a plain text as markup that shows it as it is */
Dravona.textToHtml = function(text) {
	return $j('<div></div>').text(text === undefined || text === null ? '' : String(text)).html();
};

/* whether `link` is an address of this application: relative, or http(s) below the application's address */
Dravona.isApplicationLink = function(link) {
	if(link === undefined || link === null || !String(link).trim().length) return false;

	var app, target;
	try {
		app = new URL((Dravona.config && Dravona.config.url) ? Dravona.config.url : './', window.location.href);
		target = new URL(String(link).trim(), app);
	} catch(e) {
		return false;
	}

	if(target.protocol != 'http:' && target.protocol != 'https:') return false;
	if(target.origin !== app.origin) return false;
	return target.pathname.indexOf(app.pathname.replace(/[^\/]*$/, '')) === 0;
};

/* the words of a refused saved-filters request as markup: the reason the server gave, else the status */
Dravona.savedFilterRefusal = function(xhr, error) {
	var reason = (xhr && xhr.responseJSON && typeof xhr.responseJSON.error == 'string' && xhr.responseJSON.error.length)
		? xhr.responseJSON.error : error;
	return Dravona.textToHtml(reason);
};

/* the address that opens a saved filter: its link, naming the filter for the banner */
Dravona.savedFilterTargetLink = function(link, title) {
	link = String(link);
	return link + (link.indexOf('?') != -1 ? '&' : '?') + 'filterLinkTitle=' + encodeURIComponent(title);
};

/* saves the applied filters of the table view under the title the member types */
Dravona.handleSaveFilters = function() {
	if(Dravona._handleSaveFiltersApplied !== undefined) return;
	Dravona._handleSaveFiltersApplied = true;

	if(!$j('#save-filter-panel').length) return;

	$j('#save-filter-title').on('input', function() {
		$j('#save-filter-btn').prop('disabled', !String($j(this).val()).trim().length);
	});

	$j('#save-filter-btn').on('click', function() {
		var title = String($j('#save-filter-title').val() || '').trim();
		if(!title.length) return;

		var link = $j('#save-filter-link').attr('href');
		$j.ajax({
			url: Dravona.config.url + 'ajax-saved-filters.php',
			type: 'POST',
			dataType: 'json',
			data: { csrf_token: $j('input[name="csrf_token"]').val(), title: title, link: link },
			success: function() {
				if(Dravona.isApplicationLink(link)) window.location.href = Dravona.savedFilterTargetLink(link, title);
			},
			error: function(xhr, status, error) {
				Dravona.modalError(Dravona.Translate._map['Error saving filter'] + ': ' + Dravona.savedFilterRefusal(xhr, error));
			},
			complete: function() {
				$j('#save-filter-panel').remove();
			}
		});
	});
};

/* names the applied saved filter above the page and loads the saved-filters menu */
Dravona.handleSavedFiltersList = function() {
	if(Dravona._handleSavedFiltersListApplied !== undefined) return;
	Dravona._handleSavedFiltersListApplied = true;

	if(!$j('#filter-links-select2-placeholder').length) return;

	var query = new URLSearchParams(window.location.search);
	var title = query.has('filterLinkTitle') ? Dravona.sanitizeString(query.get('filterLinkTitle')).trim() : '';
	if(title.length) {
		$j('.page-header').each(function() {
			var reset = $j('<button type="button" class="btn btn-link btn-sm"><i class="glyphicon glyphicon-remove-circle"></i> <span class="hidden-xs"></span></button>');
			reset.find('span').html(Dravona.Translate._map['Reset Filters']);
			reset.on('click', function() { $j('#NoFilter').click(); });

			var remove = $j('<button type="button" class="btn btn-link btn-sm pull-right"><i class="glyphicon glyphicon-trash text-danger"></i> <span class="text-danger hidden-xs"></span></button>');
			remove.find('span').html(Dravona.Translate._map['delete saved filter']);
			remove.on('click', function() { Dravona.deleteSavedFilter(title); });

			$j('<div class="well applied-saved-filter"></div>')
				.append('<i class="glyphicon glyphicon-filter"></i> ', document.createTextNode(title), ' ', reset, remove)
				.insertBefore(this);
		});
	}

	$j.ajax({
		url: Dravona.config.url + 'ajax-saved-filters.php',
		type: 'GET',
		dataType: 'json',
		success: function(resp) {
			Dravona.populateSavedFiltersList(resp ? resp.filters : undefined);
		},
		error: function(xhr, status, error) {
			Dravona.modalError(Dravona.savedFilterRefusal(xhr, error));
		}
	});
};

/* builds the saved-filters menu of the navigation bar afresh; hidden while there are none */
Dravona.populateSavedFiltersList = function(filters) {
	var container = $j('.filter-links');
	if(!Array.isArray(filters) || !filters.length) {
		container.addClass('hidden');
		return;
	}

	var now = Date.now();
	var entries = filters.map(function(filter, i) {
		var link = (filter && Dravona.isApplicationLink(filter.link)) ? String(filter.link) : '';
		return {
			id: 'filter-' + i + '-' + now,
			text: (filter && filter.title !== undefined && filter.title !== null) ? String(filter.title) : '',
			// a link that leads out of the application is never followed
			link: link,
			icon: (filter && filter.icon) ? filter.icon : 'table.gif'
		};
	});
	var targetOf = function(entry) { return Dravona.savedFilterTargetLink(entry.link, entry.text); };

	var selection = '<div class="text-center"><i class="glyphicon glyphicon-filter"></i>' +
		(screen_size('xs') ? ' ' + Dravona.Translate._map['saved filters'] : '') + '</div>';

	var input = $j('#filter-links-select2-placeholder');
	if(input.data('select2')) input.select2('destroy');
	input.off('change.savedFilters');

	input.select2({
		data: entries,
		allowClear: true,
		dropdownAutoWidth: true,
		width: '100%',
		formatResult: function(entry) {
			if(!entry.id) return Dravona.textToHtml(entry.text);

			var anchor = $j('<a></a>')
				.css({ display: 'block', 'text-decoration': 'none', color: 'inherit' })
				.append(
					$j('<img alt="">').attr('src', Dravona.config.url + entry.icon).attr('style', 'vertical-align: middle; height: 1.2em;'),
					document.createTextNode(' ' + entry.text)
				);
			if(entry.link) anchor.attr('href', targetOf(entry));
			return anchor.prop('outerHTML');
		},
		escapeMarkup: function(markup) { return markup; },
		formatSelection: function() { return selection; }
	});
	input.select2('container').find('.select2-choice .select2-chosen').html(selection);

	input.on('change.savedFilters', function() {
		var value = input.val();
		if(!value) return;
		var chosen = entries.filter(function(entry) { return entry.id === value; })[0];
		if(chosen && chosen.link) window.location.href = targetOf(chosen);
	});

	if(typeof Dravona.appendRecordsPerPageToTableLinks == 'function') Dravona.appendRecordsPerPageToTableLinks();
	container.removeClass('hidden');
};

/* deletes the saved filter `filterTitle` after asking, and updates the menu and the banner */
Dravona.deleteSavedFilter = function(filterTitle) {
	if(!confirm(Dravona.Translate._map['confirm delete saved filter'] + ' "' + filterTitle + '"?')) return;

	$j.ajax({
		url: Dravona.config.url + 'ajax-saved-filters.php',
		type: 'DELETE',
		dataType: 'json',
		data: { csrf_token: $j('input[name="csrf_token"]').val(), title: filterTitle },
		success: function(resp) {
			Dravona.populateSavedFiltersList(resp ? resp.filters : undefined);

			// a reload shows no banner of the deleted filter
			var address = new URL(window.location.href);
			address.searchParams.delete('filterLinkTitle');
			window.history.replaceState(window.history.state, document.title, address.href);

			$j('.applied-saved-filter').html('<i class="glyphicon glyphicon-ok"></i> ' + Dravona.Translate._map['saved filter deleted successfully']);
			setTimeout(function() {
				$j('.applied-saved-filter').fadeOut(500, function() { $j(this).remove(); });
			}, 2000);
		},
		error: function(xhr, status, error) {
			Dravona.modalError(Dravona.savedFilterRefusal(xhr, error));
		}
	});
};

