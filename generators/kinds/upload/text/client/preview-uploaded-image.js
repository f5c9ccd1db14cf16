/* shows the image chosen in the upload input `id` in its preview #<id>-image, or the stored one when the choice is cleared */
Dravona.previewUploadedImage = function(id) {
	var input = $j(document.getElementById(id));
	var preview = $j(document.getElementById(id + '-image'));

	var accept = input.attr('accept');
	if(accept === undefined || !/image\/\*/i.test(accept)) return;

	if(preview.data('original-image') === undefined) preview.data('original-image', preview.attr('src'));

	var files = input.length ? input.get(0).files : null;
	if(!files || !files.length) {
		preview.attr('src', preview.data('original-image'));
		return;
	}

	var reader = new FileReader();
	reader.onload = function(e) {
		preview.attr('src', e.target.result);
	};
	reader.readAsDataURL(files[0]);
};

