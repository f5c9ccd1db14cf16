/*
 * adds an item at the end of the signed-in member's profile menu: '--' for a divider, or
 * { href, text, target, class, img, icon }; the caption is shown as plain text
 */
Dravona.addToProfileMenu = (link) => {
	var item = $j('<li></li>');

	if(link === '--') {
		item.addClass('divider');
		$j('.profile-menu').append(item);
		return item;
	}

	var desc = (link !== null && typeof link == 'object') ? link : {};
	var text = (v) => (v === undefined || v === null) ? '' : String(v);

	var a = $j('<a></a>')
		.attr('href', text(desc.href))
		.addClass(text(desc.class))
		.attr('target', text(desc.target))
		.text(text(desc.text).trim());

	if(desc.img) {
		a.prepend(
			$j('<img class="rspacer-sm">')
				.attr('src', desc.img)
				.css({ 'max-height': '1.5em', 'max-width': '1.5em', 'margin-left': '-0.4em' })
		);
	} else if(desc.icon) {
		a.prepend($j('<i></i>').addClass('glyphicon glyphicon-' + desc.icon + ' rspacer-md'));
	}

	item.append(a);
	$j('.profile-menu').append(item);
};

