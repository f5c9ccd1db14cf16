/*
 * Image lightbox: a click on a link of a lightbox group (a[data-lightbox="group"], its href the full
 * image) shows the image in a full-size modal window instead of leaving the page; when the page holds
 * more links of the same group, a carousel of all their images opens at the clicked one.
 * Call once per page; links added later are served too.
 * The title is the text of the group's column header (th.<group>); without one, the label of the
 * field of a single image, or the first text of the page's heading for several images.
 */
Dravona.handleLightbox = () => {
	if(Dravona._handleLightboxCalled !== undefined && Dravona._handleLightboxCalled !== null) return;
	Dravona._handleLightboxCalled = true;

	var image = (src) => $j('<img class="img-responsive center-block" alt="">').attr('src', src);

	$j('body').on('click', 'a[data-lightbox]', function(e) {
		e.preventDefault();

		var link = $j(this), group = link.attr('data-lightbox');
		var gallery = $j('a[data-lightbox]')
			.filter(function() { return this.getAttribute('data-lightbox') === group; })
			.map(function() { return this.getAttribute('href'); })
			.get();
		var current = gallery.indexOf(link.attr('href'));
		var id = 'lightbox-' + group + '-' + Math.random().toString(36).substring(7);

		var body;
		if(gallery.length == 1) {
			body = $j('<div class="lightbox-image"></div>').append(image(gallery[0]));
		} else {
			body = $j('<div class="carousel slide lightbox-carousel" data-ride="carousel" data-interval=""></div>')
				.attr('id', id)
				.css({ height: '100%', display: 'flex', 'align-items': 'center', 'justify-content': 'center' });

			if(gallery.length <= 20) {
				var indicators = $j('<ol class="carousel-indicators" style="background: rgba(0, 0, 0, 0.25); padding: 1em; border-radius: 1em; position: absolute; bottom: 0;"></ol>');
				gallery.forEach((src, i) => {
					indicators.append(
						$j('<li></li>')
							.attr('data-target', '#' + id)
							.attr('data-slide-to', i)
							.attr('class', i == current ? 'active' : '')
					);
				});
				body.append(indicators);
			}

			var inner = $j('<div class="carousel-inner"></div>');
			gallery.forEach((src, i) => {
				inner.append($j('<div class="item"></div>').toggleClass('active', i == current).append(image(src)));
			});
			body.append(
				inner,
				$j('<a class="left carousel-control" role="button" data-slide="prev"></a>')
					.attr('href', '#' + id)
					.append('<span class="glyphicon glyphicon-chevron-left" aria-hidden="true"></span><span class="sr-only">Previous</span>'),
				$j('<a class="right carousel-control" role="button" data-slide="next"></a>')
					.attr('href', '#' + id)
					.append('<span class="glyphicon glyphicon-chevron-right" aria-hidden="true"></span><span class="sr-only">Next</span>')
			);
		}

		var title;
		var headers = $j('th').filter(function() { return $j(this).hasClass(group); });
		if(headers.length) {
			title = headers.text().trim();
		} else if(gallery.length == 1) {
			var label = link.parents('.form-group').first().find('label').first();
			if(label.length) title = label.text().trim();
		} else {
			var heading = $j('h1').first();
			if(heading.length && heading[0].firstChild) title = String(heading[0].firstChild.textContent).trim();
		}

		var options = { message: body.prop('outerHTML'), size: 'full' };
		// the title is taken from the page as text
		if(title !== undefined) options.title = $j('<span></span>').text(title).html();
		modal_window(options);
	});
};

