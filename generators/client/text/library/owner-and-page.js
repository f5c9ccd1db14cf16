function mass_change_owner(t, ids) {
	if(ids === undefined || !ids.length) return;

	var progress = Dravona.Translate._map['Updating record <i> of <n>'];
	var continue_updating = true;
	var progress_window;
	var memberID = '';

	// change the owner of one record at a time, each after the previous request has completed
	var update_records = function() {
		batch_requests(ids, function() { return progress_window; }, progress, function() { return continue_updating; },
			function(id) {
				return {
					url: 'admin/pageEditOwnership.php',
					data: { pkValue: id, t: t, memberID: memberID, saveChanges: 1, csrf_token: $j('#csrf_token').val() }
				};
			},
			Dravona.Translate._map['record updated'],
			function(id) {
				$j('#select_all_records').prop('checked', false);
				$j(document.getElementById('record_selector_' + id)).prop('checked', false);
			},
			function(footerButton) {
				footerButton.toggleClass('btn-warning btn-success').html('<i class="glyphicon glyphicon-ok"></i> ' + Dravona.Translate._map['ok']);
			}
		);
	};

	modal_window({
		message: Dravona.Translate._map['Change owner of <n> selected records to'].replace(/<n>/, ids.length) +
			'<span id="new_owner_for_selected_records"></span>' +
			'<input type="hidden" name="new_owner_for_selected_records" value="">',
		title: Dravona.Translate._map['Change owner'],
		footer: [
			{
				label: '<i class="glyphicon glyphicon-ok"></i> ' + Dravona.Translate._map['Continue'],
				bs_class: 'success',
				click: function() {
					memberID = $j('input[name=new_owner_for_selected_records]').val();
					if(!memberID) return;

					progress_window = batch_progress_window(Dravona.Translate._map['Update progress'], 'success', function() {
						continue_updating = false;
					});

					progress = progress.replace(/<n>/, ids.length);
					update_records();
				}
			},
			{
				label: '<i class="glyphicon glyphicon-remove"></i> ' + Dravona.Translate._map['Cancel'],
				bs_class: 'warning'
			}
		]
	});

	// the owner picker
	if($j.fn.select2) $j('[id=new_owner_for_selected_records]').select2({
		width: '100%',
		formatNoMatches: function(term) { return Dravona.Translate._map['No matches found!']; },
		minimumResultsForSearch: 5,
		loadMorePadding: 200,
		escapeMarkup: function(m) { return m; },
		ajax: {
			url: 'admin/getUsers.php',
			dataType: 'json',
			cache: true,
			data: function(term, page) { return { s: term, p: page, t: t }; },
			results: function(resp, page) { return resp; }
		}
	}).on('change', function(e) {
		$j('[name=new_owner_for_selected_records]').val(e.added ? e.added.id : $j(this).select2('val'));
	});
}

function add_more_actions_link() {
	window.open('https://dravona.example/help/batch-actions');
}

/**
 * tells whether the given screen size is the current one
 * @param sz 'xs', 'sm', 'md' or 'lg'
 * @return true when the browser window is of that Bootstrap size class, else false
 */
function screen_size(sz) {
	if(!$j('.device-xs').length) {
		$j('body').append(
			'<div class="device-xs visible-xs"></div>' +
			'<div class="device-sm visible-sm"></div>' +
			'<div class="device-md visible-md"></div>' +
			'<div class="device-lg visible-lg"></div>'
		);
	}
	if(['xs', 'sm', 'md', 'lg'].indexOf(sz) < 0) return false;
	return $j('.device-' + sz).is(':visible');
}

/* makes the action buttons of the detail view follow the scrolling on medium and large screens */
function enable_dvab_floating() {
	if(window.enable_dvab_floating_run !== undefined) return;

	$j(window).scroll(function() {
		if(!$j('.detail_view').length) return;

		if(!screen_size('md') && !screen_size('lg')) {
			$j('.detail_view .btn-toolbar').css({ 'margin-top': 0 });
			return;
		}

		// nothing to measure against without a field row
		var firstRow = $j('.detail_view .form-group').first();
		if(!firstRow.length) return;

		var navbar = $j('.navbar-fixed-top').first();
		var nh = navbar.length ? navbar.height() : 0;
		var scroll = $j(window).scrollTop();
		var formHeight = $j('[id$=_dv_form]').first().height();
		var toolbarHeight = $j('.detail_view .btn-toolbar').first().height();
		var firstRowTop = firstRow.offset().top;
		var maxMargin = formHeight - toolbarHeight - 10;

		var margin = 0;
		if(scroll > firstRowTop - nh) margin = Math.min(Math.trunc(scroll - firstRowTop + 60 + nh), maxMargin);
		$j('.detail_view .btn-toolbar').css({ 'margin-top': margin + 'px' });
	});
	window.enable_dvab_floating_run = true;
}

/* checks the uniqueness of the field's value whenever it changes */
function enforce_uniqueness(tableName, fieldName) {
	$j('#' + fieldName).on('change', function() {
		Dravona.checkUnique(tableName, fieldName);
	});
}

/* remembers which child panels of the printable detail view are expanded */
function persist_expanded_child(id) {
	var expand = Dravona.localStorage.getItem('dvp_expand');
	if(!Array.isArray(expand)) expand = [];

	var active = $j(document.getElementById(id)).hasClass('active');
	var pos = expand.indexOf(id);

	if(active && pos < 0) {
		expand.push(id);
		Dravona.localStorage.setItem('dvp_expand', expand);
	} else if(!active && pos >= 0) {
		expand.splice(pos, 1);
		Dravona.localStorage.setItem('dvp_expand', expand);
	}
}

/* expands the child panels of the printable detail view that were expanded before */
function apply_persisting_children() {
	var expand = Dravona.localStorage.getItem('dvp_expand');
	if(!Array.isArray(expand) || !expand.length) return;

	expand.forEach(function(id) {
		$j('[id="' + String(id).replace(/["\\]/g, '\\$&') + '"]:not(.active)').click();
	});
}

