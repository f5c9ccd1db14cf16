$j(function() {
	var runningAjaxRequest = null;
	var cache = new Map(); // query text, exactly as typed => the last answer to it
	var storedQueries = [];
	var autoExecTimeout = null;

	var sqlBox = $j('#sql');
	var resultsTable = $j('#sql-results > table');
	var bookmarksPanel = $j('#manage-queries-dialog');

	var token = function() { return $j('#csrf_token').val(); };

	// the query test, the same as the server's: SELECT ... (FROM or not) or SHOW ...
	var validSql = function(sql) {
		if(sql === undefined) sql = sqlBox.val();
		var valid = /^\s*(SELECT\s+\S|SHOW\s+)/is.test(sql);
		$j('#sql-begins-not-with-select').toggleClass('hidden', valid);
		return valid;
	};

	var resetResults = function() {
		resultsTable.find('thead tr th').not('.row-counter').remove();
		resultsTable.find('tbody tr').remove();
	};

	var noResults = function(resp) {
		$j('#sql-results').addClass('hidden');
		$j('#no-sql-results').removeClass('hidden');
		$j('#results-loading').addClass('hidden');

		if(resp && typeof resp == 'object' && resp.error) {
			$j('#sql-error').html(resp.error).removeClass('hidden');
			return;
		}
		$j('#sql-error').addClass('hidden').empty();
	};

	// a column whose values are much longer than its title can be narrowed to the title's width
	var widthToggle = function(title, width) {
		return $j('<i class="pull-right text-muted glyphicon glyphicon-menu-left" style="cursor: pointer;"></i>')
			.on('click', function() {
				var toggle = $j(this);
				var position = toggle.closest('th').index();
				var collapse = !toggle.hasClass('rotate180');
				var css = collapse ? { 'max-width': width + 'px', overflow: 'hidden' } : { 'max-width': 'unset', overflow: 'auto' };
				toggle.toggleClass('rotate180', collapse);
				resultsTable.find('tbody tr').each(function() {
					$j(this).children().eq(position).css(css);
				});
			});
	};

	var showResults = function(resp) {
		resetResults();

		if(!resp || typeof resp != 'object' || !resp.titles || !resp.data || !resp.data.length) {
			noResults(resp);
			return;
		}

		var headRow = resultsTable.find('thead tr');
		$j.each(resp.titles, function(col, title) {
			title = String(title);
			var longest = 0;
			$j.each(resp.data, function(r, row) {
				var value = row[col];
				if(value !== undefined && value !== null && String(value).length > longest) longest = String(value).length;
			});

			// titles come as the database names them: shown as text
			var th = $j('<th></th>').text(title);
			if(longest > title.length * 3) th.append(widthToggle(title, title.length * 10 + 20));
			headRow.append(th);
		});

		// values come escaped by the server
		var rows = [];
		$j.each(resp.data, function(r, row) {
			var cells = '<td class="row-counter">' + (r + 1) + '</td>';
			$j.each(row, function(c, value) {
				cells += (value === null || value === undefined) ? '<td class="sql-null"><i class="text-muted">NULL</i></td>' : '<td>' + value + '</td>';
			});
			rows.push('<tr>' + cells + '</tr>');
		});
		resultsTable.find('tbody').html(rows.join(''));

		$j('#sql-results').removeClass('hidden');
		$j('#no-sql-results, #sql-error').addClass('hidden');
		$j('#sql-results-truncated').toggleClass('hidden', resp.data.length != 1000);
	};

	var getResults = function(options) {
		var complete = (options && typeof options.complete == 'function') ? options.complete : function() {};

		if(runningAjaxRequest) {
			var previous = runningAjaxRequest;
			runningAjaxRequest = null;
			previous.abort();
		}

		var sql = sqlBox.val();
		if(!validSql(sql)) {
			complete();
			noResults();
			return;
		}

		if(cache.has(sql) && $j('#useCache').prop('checked')) {
			complete();
			showResults(cache.get(sql));
			return;
		}

		runningAjaxRequest = $j.ajax({
			url: 'ajax-sql.php',
			type: 'POST',
			data: { sql: sql, csrf_token: token() },
			beforeSend: function() {
				$j('#sql-error').addClass('hidden');
				if(!$j('#auto-execute').hasClass('active')) noResults();
				$j('#results-loading').removeClass('hidden');
			},
			success: function(resp) {
				cache.set(sql, resp);
				showResults(resp);
			},
			error: function(xhr) {
				if(xhr.status == 403) {
					$j('#csrf-expired').removeClass('hidden');
					$j('#no-sql-results').addClass('hidden');
					return;
				}
				noResults();
			},
			complete: function(xhr) {
				if(runningAjaxRequest === xhr) runningAjaxRequest = null;
				$j('#results-loading').addClass('hidden');
				complete();
			}
		});
	};

	// bookmark names keep letters, digits, blanks and a few signs
	var cleanName = function(name) {
		return String(name).trim().replace(/[^\w \-_$+,;.]/g, '');
	};

	var listStoredQueries = function() {
		var list = bookmarksPanel.find('.list-group').empty();
		$j.each(storedQueries, function(i, q) {
			$j('<li class="list-group-item"></li>')
				.append(
					$j('<button type="button" class="btn btn-link delete-bookmark"></button>').attr('data-id', i)
						.append('<i class="text-danger glyphicon glyphicon-trash"></i>'),
					$j('<button type="button" class="btn btn-link load-bookmark"></button>').attr('data-id', i).text(q.name)
				)
				.appendTo(list);
		});
	};

	// the whole list goes with every change; sent in the request's body, so a long list is not cut
	var saveStoredQueries = function() {
		$j.ajax({
			url: 'ajax-saved-sql.php',
			type: 'POST',
			data: {
				queries: JSON.stringify(storedQueries.map(function(q) { return { name: q.name, query: q.query }; })),
				csrf_token: token()
			},
			dataType: 'text'
		});
	};

	$j('#execute').on('click', function() { getResults(); });

	sqlBox.on('keyup', function() {
		if(!validSql()) return;
		if(!$j('#auto-execute').hasClass('active')) return;

		clearTimeout(autoExecTimeout);
		autoExecTimeout = setTimeout(function() { getResults(); }, 2000);
	});

	$j('#useCache').on('click', function() {
		if(!$j(this).prop('checked')) getResults();
	});

	$j('#reset').on('click', function() {
		sqlBox.val('').focus();
		resetResults();
		noResults();
	});

	$j('#auto-execute').on('click', function() {
		var button = $j(this);
		if(button.hasClass('active')) {
			button.removeClass('active');
			$j('#execute').prop('disabled', false);
			return;
		}
		button.addClass('active');
		$j('#execute').prop('disabled', true);
	});

	$j.ajax({
		url: 'ajax-saved-sql.php',
		type: 'POST',
		data: { csrf_token: token() },
		dataType: 'text',
		success: function(resp) {
			var loaded = [];
			try {
				var parsed = (resp === undefined || resp === null || resp === '') ? [] : JSON.parse(resp);
				if(Array.isArray(parsed)) {
					$j.each(parsed, function(i, q) {
						if(q && typeof q.name == 'string' && typeof q.query == 'string')
							loaded.push({ name: cleanName(q.name), query: q.query });
					});
				}
			} catch(e) {
				loaded = [];
			}
			storedQueries = loaded;
			listStoredQueries();
		}
	});

	$j('.insertable').on('click', function(e) {
		e.preventDefault();
		var name = $j(this).text();
		var box = sqlBox.get(0);
		var start = box.selectionStart, end = box.selectionEnd;
		box.value = box.value.slice(0, start) + name + box.value.slice(end);
		box.focus();
		box.setSelectionRange(start, start + name.length);
	});

	bookmarksPanel.on('shown.bs.collapse', function() {
		$j('#save-query-as').val('').focus();
	});

	$j('#save-query').on('click', function() {
		var nameBox = $j('#save-query-as');
		var name = cleanName(nameBox.val());
		if(!name.length) {
			nameBox.val('').focus();
			return;
		}

		var query = sqlBox.val(), found = false;
		$j.each(storedQueries, function(i, q) {
			if(q.name !== name) return;
			q.query = query;
			found = true;
		});
		if(!found) storedQueries.push({ name: name, query: query });

		listStoredQueries();
		saveStoredQueries();
		nameBox.val('');
	});

	bookmarksPanel
		.on('click', '.delete-bookmark', function() {
			storedQueries.splice(parseInt($j(this).attr('data-id'), 10), 1);
			listStoredQueries();
			saveStoredQueries();
		})
		.on('click', '.load-bookmark', function() {
			var q = storedQueries[parseInt($j(this).attr('data-id'), 10)];
			if(!q) return;

			sqlBox.val(q.query);
			getResults({ complete: function() { bookmarksPanel.collapse('hide'); } });
		});
});
