	/* check uploaded files and preview images */
	$j('input[type="file"]').change(function() {
		var fileInput = $j(this), id = fileInput.attr('id'),
			types = fileInput.data('filetypes'), maxSize = fileInput.data('maxsize');
		if(id === undefined || types === undefined || maxSize === undefined) return;

		feature(Dravona, 'checkFileUpload', id, types, maxSize);
		feature(Dravona, 'previewUploadedImage', id);
	});

	/* clear a chosen file */
	$j('.clear-upload').click(function() {
		var cross = $j(this);
		cross.addClass('hidden');
		cross.parents('.form-group').find('input[type="file"]').val('').trigger('change');
	});

