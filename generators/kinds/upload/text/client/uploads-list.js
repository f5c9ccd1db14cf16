	// check file uploads (file type and size)
	[
		// [field-name, file-types, max-size]
{{FIELDS}}
		[]
	].map(function(uf) {
		if(uf.length != 3 || errors) return;
		if(!$j('#' + uf[0]).val()) return; // no file selected, so don't continue checking

		if(Dravona.checkFileUpload(uf[0], uf[1], uf[2])) return;

		// on file error ...
		Dravona.scrollTo(uf[0]);
		errors = true;
	});

