/* whether a file name ends with a dot and one of the '|'-separated types, in any letter case */
Dravona.fileTypeAllowed = function(fileName, extensions) {
	// every type is taken literally, so an odd type can neither break nor widen the test
	var types = String(extensions).split('|').map(function(type) {
		return type.replace(/[.*+?^${}()[\]\\\/]/g, '\\$&');
	});
	return new RegExp('\\.(' + types.join('|') + ')$', 'i').test(fileName);
};

/* whether a file of `size` bytes fits a limit of `maxSize` bytes; 0 or less: no limit */
Dravona.fileSizeAllowed = function(size, maxSize) {
	maxSize = Number(maxSize);
	return !(maxSize > 0) || Number(size) <= maxSize;
};

/*
 * Checks the file chosen in the upload input `fieldName` against its allowed types
 * (extensions separated by '|') and its largest size in bytes (0: no limit), and shows the
 * field's error message. True when the file passes or no file is chosen.
 */
Dravona.checkFileUpload = function(fieldName, extensions, maxSize) {
	var input = $j(document.getElementById(fieldName));
	var formGroups = input.parents('.form-group');
	var typeError = formGroups.find('.file-type-error');
	var sizeError = formGroups.find('.file-size-error');
	var clearer = formGroups.find('.clear-upload');

	var files = input.length ? input.get(0).files : null;
	if(!files) return true;

	formGroups.removeClass('has-error');
	typeError.addClass('hidden');
	sizeError.addClass('hidden');

	if(!files.length) {
		clearer.addClass('hidden');
		return true;
	}
	clearer.removeClass('hidden');

	var file = files[0];
	if(!file.name || !file.size) return true;

	// fills the first placeholder of the error's message in, as text
	var fillIn = function(elements, placeholder, text) {
		var html = $j('<span></span>').text(text).html();
		elements.each(function() {
			var elm = $j(this);
			elm.html(elm.html().replace(placeholder, function() { return html; }));
		});
	};

	if(!Dravona.fileTypeAllowed(file.name, extensions)) {
		formGroups.addClass('has-error');
		typeError.removeClass('hidden');
		fillIn(typeError, /[<{]filetypes[}>]/i, String(extensions).replace(/\|/g, ', '));
		return false;
	}
	typeError.addClass('hidden');

	if(!Dravona.fileSizeAllowed(file.size, maxSize)) {
		formGroups.addClass('has-error');
		sizeError.removeClass('hidden');
		fillIn(sizeError, /[<{]maxsize[}>]/i, String(Math.round(Number(maxSize) / 1024)));
		return false;
	}

	sizeError.addClass('hidden');
	formGroups.removeClass('has-error');
	return true;
};

