/**
 * Opens a modal window and returns its id.
 *
 * options: {
 *   url: address of a page to show in a frame filling the window,
 *   message: HTML to show when no url is given,
 *   id: id of the window element (default: 20 random characters); an element with that id is removed first,
 *   title: HTML of the title; without it the window has no header,
 *   size: 'default' or 'full' (fills the browser window),
 *   noAnimation: true to open without fading (default false),
 *   show: function(event) called once a full-size window is shown,
 *   beforeClose: function(event) called before closing; returning false keeps the window open,
 *   close: function(event) called after the window has closed,
 *   footer: [{ label: HTML, bs_class: 'primary'|'default'|'success'|'warning'|'danger', click: function, causes_closing: true|false }, ...]
 * }
 */
function modal_window(options) {
	return $j('body').dravonaModal(options).dravonaModal('show').attr('id');
}

/*
 * Opens the progress window of a batch action over selected records and returns its id: a bar of
 * the Bootstrap class `barClass` ('warning', 'success'), a list of the outcomes behind a
 * Show/hide details button, and a Cancel button; `close` is called when the window closes.
 */
function batch_progress_window(title, barClass, close) {
	return modal_window({
		title: title,
		message: '' +
			'<div class="progress">' +
				'<div class="progress-bar progress-bar-' + barClass + '" role="progressbar" style="width: 0;"></div>' +
			'</div>' +
			'<button type="button" class="btn btn-default details_toggle" onclick="' +
				'$j(this).children(\'.glyphicon\').toggleClass(\'glyphicon-chevron-right glyphicon-chevron-down\'); ' +
				'$j(\'.well.details_list\').toggleClass(\'hidden\');">' +
				'<i class="glyphicon glyphicon-chevron-right"></i> ' + Dravona.Translate._map['Show/hide details'] +
			'</button>' +
			'<div class="well well-sm details_list hidden"><ol></ol></div>',
		close: close,
		footer: [
			{
				label: '<i class="glyphicon glyphicon-remove"></i> ' + Dravona.Translate._map['Cancel'],
				bs_class: 'warning'
			}
		]
	});
}

function random_string(string_length) {
	var chars = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';
	var text = '';
	for(var i = 0; i < string_length; i++)
		text += chars.charAt(Math.floor(Math.random() * chars.length));
	return text;
}

/* returns the primary key values of the records that the user checked */
function get_selected_records_ids() {
	return $j('.record_selector:checked').map(function() { return $j(this).val(); }).get();
}

function print_multiple_dv_tvdv(t, ids) {
	document.forms[0].NoDV.value = 1;
	document.forms[0].PrintDV.value = 1;
	document.forms[0].SelectedID.value = '';
	document.forms[0].submit();
	return true;
}

function print_multiple_dv_sdv(t, ids) {
	document.forms[0].NoDV.value = 1;
	document.forms[0].PrintDV.value = 1;
	document.forms[0].submit();
	return true;
}

/*
 * Runs a batch action over the records `ids` in its progress window (batch_progress_window) whose
 * id `progress_window()` gives: one POST a record, each after the previous request has completed,
 * for as long as `going()` holds (closing the window stops it). `request(id)` gives the $j.ajax
 * options of a record's request (url, data); a reply of 'OK' is listed as `done` and calls
 * `ok(id)`, any other reply is listed as the record's problem, and so is a failed request. The
 * bar shows `progress` with <i> for the record's number. At the end, problems open the details and
 * turn the footer button into Ok; without any, `finished(footerButton)` runs.
 */
function batch_requests(ids, progress_window, progress, going, request, done, ok, finished) {
	var send = function(i) {
		if(!going()) return;

		$j.ajax($j.extend({ type: 'POST', dataType: 'text' }, request(ids[i]), {
			success: function(resp) {
				if(resp == 'OK') {
					$j('.well.details_list ol').append('<li class="text-success">' + done + '</li>');
					ok(ids[i]);
				} else {
					$j('.well.details_list ol').append($j('<li class="text-danger"></li>').html(resp));
				}
			},
			error: function() {
				$j('.well.details_list ol').append('<li class="text-warning">' + Dravona.Translate._map['Connection error'] + '</li>');
			},
			complete: function() {
				$j('#' + progress_window() + ' .progress-bar')
					.attr('style', 'width: ' + Math.round((i + 1) / ids.length * 100) + '%;')
					.html(progress.replace(/<i>/, i + 1));

				if(i < (ids.length - 1)) {
					send(i + 1);
					return;
				}

				var footerButton = $j('.btn-warning[id^=' + progress_window() + '_footer_button_]');
				if($j('.well.details_list li.text-danger, .well.details_list li.text-warning').length) {
					$j('button.details_toggle').removeClass('btn-default').addClass('btn-warning').click();
					footerButton.toggleClass('btn-warning btn-default').html(Dravona.Translate._map['ok']);
				} else {
					finished(footerButton);
				}
			}
		}));
	};
	send(0);
}

function mass_delete(t, ids) {
	if(ids === undefined || !ids.length) return;

	var progress = Dravona.Translate._map['Deleting record <i> of <n>'];
	var continue_delete = true;
	var progress_window;

	// delete the records one at a time, each after the previous request has completed
	var delete_records = function() {
		batch_requests(ids, function() { return progress_window; }, progress, function() { return continue_delete; },
			function(id) {
				return { url: t + '_view.php', data: { delete_x: 1, SelectedID: id, csrf_token: $j('#csrf_token').val() } };
			},
			Dravona.Translate._map['The record has been deleted successfully'],
			function(id) {
				var selector = $j(document.getElementById('record_selector_' + id));
				selector.prop('checked', false).closest('tr').fadeOut(1500);
				$j('#select_all_records').prop('checked', false);

				// one record less in the counters of the table view
				$j('.record-count, .last-record').each(function() {
					var count = parseInt($j(this).text().replace(/[^0-9]/g, ''));
					if(!isNaN(count)) $j(this).text(count - 1);
				});
			},
			function() {
				setTimeout(function() { $j('#' + progress_window).dravonaModal('hide'); }, 500);
			}
		);
	};

	var confirm_message = '<div class="alert alert-danger">' +
			'<i class="glyphicon glyphicon-warning-sign"></i> ' +
			Dravona.Translate._map['<n> records will be deleted. Are you sure you want to do this?'].replace(/<n>/, ids.length) +
		'</div>';

	modal_window({
		message: confirm_message,
		title: Dravona.Translate._map['Confirm deleting multiple records'],
		footer: [
			{
				label: '<i class="glyphicon glyphicon-trash"></i> ' + Dravona.Translate._map['Yes, delete them!'],
				bs_class: 'danger',
				click: function() {
					progress_window = batch_progress_window(Dravona.Translate._map['Delete progress'], 'warning', function() {
						continue_delete = false;
					});

					progress = progress.replace(/<n>/, ids.length);
					delete_records();
				}
			},
			{
				label: '<i class="glyphicon glyphicon-ok"></i> ' + Dravona.Translate._map['No, keep them.'],
				bs_class: 'success'
			}
		]
	});
}

