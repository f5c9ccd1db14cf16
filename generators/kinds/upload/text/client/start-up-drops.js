	/* drag and drop files on upload fields */
	feature(Dravona, 'createCSSClass', 'dragover', 'alert alert-info', ['border-color'], { 'border-width': '3px', 'border-style': 'dashed' });
	feature(Dravona, 'createCSSClass', 'dragover-error', 'alert alert-danger', ['border-color'], { 'border-width': '3px' });
	$j('input[type=file]').parents('.form-control-static')
		.on('dragover', function(e) {
			e.preventDefault();
			$j(e.currentTarget).addClass('dragover');
		})
		.on('dragleave', function(e) {
			$j(e.currentTarget).removeClass('dragover dragover-error');
		})
		.on('drop', function(e) {
			e.preventDefault();
			var container = $j(e.currentTarget);
			container.removeClass('dragover dragover-error');

			var dt = e.originalEvent ? e.originalEvent.dataTransfer : null;
			var files = dt ? dt.files : null;
			if(!files || files.length > 1) {
				container.addClass('dragover-error');
				return;
			}

			container.find('input[type=file]').get(0).files = files;
			container.find('input[type=file]').trigger('change');
		});

