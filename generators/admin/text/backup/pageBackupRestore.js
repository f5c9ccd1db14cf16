// The backup page's script: runs inside the page's ready handler, where `page` names the page itself.
var tr = (window.Dravona && Dravona.Translate && Dravona.Translate._map) || {};
var text = function(key) { return tr[key] !== undefined ? tr[key] : key; };
var groupLabels = {
	data: text('backup group data tables'),
	membership: text('backup group membership'),
	records_ownership: text('backup group records ownership'),
	query_logs: text('backup group query logs'),
	temp: text('backup group temp tables')
};
var list = $j('#backup-files-list');
var createButton = $j('#create-backup');

var token = function() { return $j('#csrf_token').val(); };
var icon = function(name) { return $j('<i></i>').addClass('glyphicon ' + name); };
var escapeHtml = function(str) { return $j('<div></div>').text(String(str)).html(); };

// the button's content: an icon, a blank and a text
var setButton = function(btn, iconName, label) {
	btn.empty().append(icon(iconName), document.createTextNode(' ' + label));
};

var clear_list = function() {
	list.empty().append($j('<div class="alert alert-warning"></div>').text(text('no backups found')));
};

var backupRow = function(backup) {
	var hash = String(backup.md5_hash);
	var row = $j('<h4 class="hspacer-lg backup-file"></h4>');
	var buttons = $j('<div class="btn-group hspacer-lg"></div>').appendTo(row);
	[
		['download', 'glyphicon-download-alt', text('download')],
		['restore', 'glyphicon-upload', text('restore backup')],
		['delete', 'glyphicon-trash', text('delete backup')]
	].forEach(function(b) {
		var btn = $j('<button type="button" class="btn btn-default"></button>').addClass(b[0]).attr('data-md5_hash', hash);
		setButton(btn, b[1], b[2]);
		buttons.append(btn);
	});

	$j('<span dir="ltr"></span>').text(backup.datetime + ' (' + backup.size + ' KB)').appendTo(row);

	// a dump that was broken off says so: it holds only part of the data
	if(backup.cut_off) {
		row.append(document.createTextNode(' '));
		$j('<span class="label label-danger hspacer-sm group-tag cut-off"></span>')
			.text('Cut off: this copy did not finish and can\'t be restored').appendTo(row);
	}

	// a restore's safety copy says so, and of which backup
	if(backup.safety_for) {
		row.append(document.createTextNode(' '));
		$j('<span class="label label-warning hspacer-sm group-tag safety-copy"></span>')
			.text('Safety copy taken before restoring backup ' + backup.safety_for).appendTo(row);
	}

	if(backup.groups && backup.groups.length) {
		row.append(document.createTextNode(' '));
		$j.each(backup.groups, function(i, group) {
			var label = groupLabels.hasOwnProperty(group) ? groupLabels[group] : group;
			$j('<span class="label label-info hspacer-sm group-tag"></span>').text(label).appendTo(row);
		});
	}

	return row;
};

var display_backups = function() {
	$j.ajax({
		url: page,
		type: 'POST',
		data: { action: 'get_backup_files', csrf_token: token() },
		dataType: 'text',
		success: function(resp) {
			try {
				var backups = JSON.parse(resp);
				if(!Array.isArray(backups) || !backups.length) { clear_list(); return; }

				var rows = backups.map(backupRow);
				list.empty();
				rows.forEach(function(row) { list.append(row); });
			} catch(e) {
				clear_list();
			}
		},
		error: clear_list
	});
};

var check_backup_groups = function() {
	var checked = $j('input[name="backup_group[]"]:checked').length;
	createButton.prop('disabled', checked == 0);
	return checked > 0;
};

// restore and delete: the same request and the same notifications, with their own texts
var backupAction = function(action, confirmKey, successKey, errorKey) {
	var succeeded = function(said) {
		// what the server adds to the success (a sign-in that ended with the restore, tables left out) is shown too
		said = $j.trim(said || '');
		show_notification({
			message: escapeHtml(text(successKey)) + (said ? '<pre dir="ltr">' + escapeHtml(said) + '</pre>' : ''),
			'class': said ? 'warning' : 'success',
			dismiss_seconds: said ? 600 : 30
		});
	};
	var failed = function(details) {
		show_notification({
			message: '<b>' + escapeHtml(text(errorKey)) + '</b><pre dir="ltr">' + escapeHtml(details) + '</pre>',
			'class': 'danger',
			dismiss_seconds: 120
		});
	};
	var brokenOff = 'The restore was broken off before it answered. The admin area\'s home page says whether it finished, ' +
		'and offers the safety copy of the data as it was before.';
	var unread = 'The page could not read how the restore ended: its question about the restore was not answered by the restore ' +
		'(the restore may have ended this sign-in). Once signed in again, the admin area\'s home page names a restore that did not finish, ' +
		'and offers the safety copy of the data as it was before.';

	// a restore runs as a job that the page follows: each answer comes once the job has ended or
	// after a while of it running, and the page then asks again
	var follow = function(job) {
		$j.ajax({
			url: page,
			type: 'POST',
			data: { action: 'restore_status', job: job, csrf_token: token() },
			dataType: 'json',
			success: function(state) {
				if(state && state.state == 'running') { follow(job); return; }
				if(state && state.state == 'done') {
					if(state.ok) succeeded(state.said); else failed(state.said);
				} else {
					failed((state && state.said) || brokenOff);
				}
				display_backups();
			},
			// no answer (a proxy's time-out, the server restarting): the job goes on, so ask again; an
			// answer that is not the job's state (a page of the sign-in) does not tell how it ended
			error: function(xhr, status) {
				if(xhr.status == 0 || xhr.status == 502 || xhr.status == 504) { follow(job); return; }
				failed(status == 'parsererror' || xhr.status == 503 ? unread : (xhr.responseText || brokenOff));
				display_backups();
			}
		});
	};

	var send = function(data) {
		$j.ajax({
			url: page,
			type: 'POST',
			data: data,
			dataType: 'text',
			success: function(resp) {
				if(action == 'restore') {
					var started = null;
					try { started = JSON.parse(resp); } catch(e) {}
					if(started && started.job) { follow(started.job); return; }
				}
				succeeded(resp);
				display_backups();
			},
			error: function(xhr, status, errorText) {
				// a backup without a checksum: the server asks whether to restore it all the same
				if(xhr.status == 428 && !data.restore_unchecked) {
					if(confirm(xhr.responseText)) send($j.extend({}, data, { restore_unchecked: 1 }));
					return;
				}

				var details = xhr.responseText || errorText || status;
				// no answer at all: the server ended the request part way
				if(!xhr.responseText && action == 'restore') details = brokenOff;
				failed(details);
				display_backups();
			}
		});
	};

	var ask = function() {
		if(!confirm(text(confirmKey))) return;

		var data = { action: action, md5_hash: $j(this).attr('data-md5_hash'), csrf_token: token() };
		if(action == 'restore') data.follow = 1;
		send(data);
	};
	ask.follow = follow;
	return ask;
};

var restoreBackup = backupAction('restore', 'confirm restore', 'backup restored', 'restore error');
// a restore that a form of the admin area started is followed as the page's own
if(followedJob) restoreBackup.follow(followedJob);

$j('#toggle-backup-options').on('click', function(e) {
	e.preventDefault();
	$j('#backup-options').toggleClass('hidden');
});

$j('input[name="backup_group[]"]').on('change', check_backup_groups);

list
	.on('click', '.download', function() {
		// a posted form asks for the download: the token never stands in an address
		Dravona.postForm('utilDownloadBackup.php', { md5_hash: $j(this).attr('data-md5_hash'), csrf_token: token() });
	})
	.on('click', '.restore', restoreBackup)
	.on('click', '.delete', backupAction('delete', 'confirm delete backup', 'backup deleted', 'backup delete error'))
	.on('mouseenter', 'h4', function() { $j(this).addClass('bg-warning'); })
	.on('mouseleave', 'h4', function() { $j(this).removeClass('bg-warning'); });

createButton.on('click', function() {
	if(!check_backup_groups()) {
		alert(text('select at least one group'));
		return;
	}

	if(!confirm(text('confirm backup'))) return;

	var log = $j('#backup-log').empty().addClass('hidden');
	var groups = $j('input[name="backup_group[]"]:checked').map(function() { return this.value; }).get();

	createButton.addClass('btn-warning').prop('disabled', true);
	setButton(createButton, 'glyphicon-hourglass', text('please wait'));

	$j.ajax({
		url: page,
		type: 'POST',
		data: { action: 'create_backup', backup_groups: groups.join(','), csrf_token: token() },
		dataType: 'text',
		success: function() {
			createButton.removeClass('btn-warning btn-primary').addClass('btn-success');
			setButton(createButton, 'glyphicon-ok', text('done!'));
			$j('#backup-options').addClass('hidden');
		},
		error: function() {
			createButton.removeClass('btn-warning btn-primary').addClass('btn-danger');
			setButton(createButton, 'glyphicon-remove', text('error'));
		},
		complete: function(xhr) {
			if(xhr.responseText) log.text(xhr.responseText).removeClass('hidden');
			display_backups();
			setTimeout(function() {
				createButton.removeClass('btn-success btn-danger btn-warning').addClass('btn-primary').prop('disabled', false);
				setButton(createButton, 'glyphicon-plus', text('create backup file'));
			}, 10000);
		}
	});
});

setInterval(function() { $j('.notifcation-placeholder .invisible').remove(); }, 1000);

display_backups();
