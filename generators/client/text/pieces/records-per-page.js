/* the stored records per page of the page's table; `val`, unless undefined, is stored first */
Dravona.storedRecordsPerPage = (val) => {
	var table = Dravona.currentTableName();
	if(!table) return null;

	var key = table + '.recordsPerPage';
	if(val !== undefined) Dravona.localStorage.setItem(key, val);
	return Dravona.localStorage.getItem(key);
};

/* whether the page's current view is `view`, letter case ignored */
Dravona.currentViewIs = (view) => {
	var current = $j('#current_view');
	if(!current.length) return false;
	return String(current.val()).toLowerCase() == String(view).toLowerCase();
};

/* the records-per-page selector under a table view; the choice is kept per table in the browser */
Dravona.renderTVRecordsPerPageSelector = () => {
	if(!Dravona.currentViewIs('TV')) return;
	if($j('#records-per-page-selector').length) return;

	var offered = [5, 10, 20, 30, 40, 50, 100, 200];
	if(Dravona.config && Dravona.config.recordsPerPageOptions) {
		// a setting that is not a list is ignored
		if(Array.isArray(Dravona.config.recordsPerPageOptions)) offered = Dravona.config.recordsPerPageOptions;
	}

	// status parameters of the page address that travel with a change
	var carried = [
		'record-added-ok', 'record-added-error', 'record-updated-ok', 'record-updated-error',
		'record-deleted-ok', 'record-deleted-error', 'error_message'
	];

	var label = Dravona.Translate._map['records per page'];
	var selectors = $j();
	$j('.record-count-info').each(function() {
		var selector = $j('<select id="records-per-page-selector" class="form-control input-sm"></select>');
		offered.forEach((v) => {
			selector.append($j('<option></option>').attr('value', v).text(v));
		});

		$j(this).append(
			$j('<div class="form-inline pull-right flip"></div>').append(
				$j('<label style="font-weight: normal;"></label>').append(
					'<i class="glyphicon glyphicon-menu-hamburger text-muted"></i>',
					document.createTextNode(' ' + (label === undefined ? '' : label))
				),
				' ',
				selector
			),
			'<div class="clearfix"></div>'
		);
		selectors = selectors.add(selector);
	});
	if(!selectors.length) return;

	selectors.on('change', function() {
		var v = $j(this).val();
		Dravona.storedRecordsPerPage(v);

		var form = $j(this).closest('form');
		form.attr('novalidate', 'novalidate');
		form.find('input[name=NoDV]').val(1);
		form.find('input[name=FirstRecord]').val(1);
		form.find('input[name=RecordsPerPage]').val(v);

		var query = new URLSearchParams(window.location.search);
		carried.forEach((name) => {
			if(!query.has(name)) return;
			form.append($j('<input type="hidden">').attr('name', name).val(query.get(name)));
		});

		form.trigger('submit');
	});

	var inEffect = $j('[name=RecordsPerPage]').first().val();
	var stored = Dravona.storedRecordsPerPage();
	if(stored > 0 && stored != inEffect && stored <= 200) {
		selectors.first().val(stored).trigger('change');
		return;
	}

	selectors.val(inEffect);
};

/* links to the view pages of tables with a stored records-per-page choice carry that choice */
Dravona.appendRecordsPerPageToTableLinks = () => {
	Dravona.localStorage.findKeys(/^(\w+)\.recordsPerPage$/).forEach((hit) => {
		var page = hit.match[1] + '_view.php', value = hit.value;

		$j('a[href]').each(function() {
			var href = this.getAttribute('href');
			if(href.indexOf('/' + page) < 0 && href.indexOf(page) !== 0) return;

			var url;
			try {
				url = new URL(href, window.location.href);
			} catch(e) {
				return;
			}
			url.searchParams.set('RecordsPerPage', value);
			this.setAttribute('href', url.href);
		});
	});
};

