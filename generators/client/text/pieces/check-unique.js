/*
 * Asks the server whether the value of the unique field `fieldName` is held by another record of
 * `tableName`, and marks the field on the form.
 * excludeSelectedID (default true): the displayed record does not count as a duplicate.
 * async (default true): false waits for the answer and returns true (unique or empty) or false.
 * Asynchronously it returns null for an empty value, and nothing otherwise.
 */
Dravona.checkUnique = function(tableName, fieldName, excludeSelectedID, async) {
	if(excludeSelectedID === undefined) excludeSelectedID = true;
	if(async === undefined) async = true;

	var field = $j(document.getElementById(fieldName));
	var value = String(field.val() === undefined || field.val() === null ? '' : field.val()).trim();
	if(!value.length) return async ? null : true;

	var data = { t: tableName, f: fieldName, value: value };
	var selectedID = Dravona.selectedID();
	if(excludeSelectedID && selectedID.length) data.id = selectedID;

	// the checks of each field, counted: a failure disables saving only while no later check of the field followed
	if(!Dravona._uniqueChecks) Dravona._uniqueChecks = {};
	var check = Dravona._uniqueChecks[fieldName] = (Dravona._uniqueChecks[fieldName] || 0) + 1;

	var note = $j(document.getElementById(fieldName + '-uniqueness-note'));
	var formGroups = field.parents('.form-group');
	var unique = true;

	$j.ajax({
		url: 'ajax_check_unique.php',
		data: data,
		async: async,
		complete: function(xhr) {
			var resp = null;
			try {
				resp = JSON.parse(xhr.responseText);
			} catch(e) {
				resp = null;
			}

			if(xhr.status >= 200 && xhr.status < 300 && resp !== null && typeof resp == 'object' && resp.result == 'ok') {
				note.hide();
				formGroups.removeClass('has-error');
				return;
			}

			unique = false;
			// the note says why when the answer does (a character the application cannot store)
			if(note.data('usual') === undefined) note.data('usual', note.html());
			if(resp !== null && typeof resp == 'object' && typeof resp.message == 'string') note.text(resp.message);
			else note.html(note.data('usual'));
			note.show();
			formGroups.addClass('has-error');
			// back to the field, unless the answer finds the person typing in another field by now:
			// what they type goes on landing where they put it
			var active = $j(document.activeElement);
			var typingElsewhere = !active.is(field) &&
				active.is('textarea, select, [contenteditable=true], input:not([type=button], [type=submit], [type=reset], [type=image])');
			if(!async || !typingElsewhere) field.focus();
			// after the request guard of the start-up block has enabled them again
			setTimeout(function() {
				if(Dravona._uniqueChecks[fieldName] === check) $j('#update, #insert').prop('disabled', true);
			}, 500);
		}
	});

	if(!async) return unique;
};

