/* the list of the shortcut keys that act on this page, with the button that switches them on or off */
Dravona.showKeyboardShortcuts = (e) => {
	if(e && typeof e.preventDefault == 'function') e.preventDefault();
	if(Dravona.modalOpen()) return;

	var translation = (key) => {
		var text = Dravona.Translate._map[key];
		return (text === undefined || text === null) ? '' : String(text);
	};
	var asHtml = (text) => $j('<span></span>').text(text).html();

	// a key combination text as keys in their own kbd elements: "+" together, "/" alternatives, "," one after the other
	var keysHtml = (combination) => {
		var html = asHtml(combination)
			.replace('ArrowLeft', '&larr;')
			.replace('ArrowRight', '&rarr;')
			.replace('ArrowUp', '&uarr;')
			.replace('ArrowDown', '&darr;');
		html = html.split('/').join('</kbd> ' + asHtml(translation('or')) + ' <kbd>');
		html = html.split('+').join('</kbd> + <kbd>');
		html = html.split(',').join('</kbd> , <kbd>');
		return '<kbd>' + html + '</kbd>';
	};

	var rows = '', map = Dravona.shortcutKeyMap;
	if(map && typeof map == 'object') Object.keys(map).forEach((key) => {
		var conf = map[key];
		if(!conf || conf.purpose === null) return;

		// an entry that names its targets is listed where the page has them (a function without
		// targets, such as the way home, acts on every page)
		var targets = conf.css ? $j(conf.css) : $j();
		if(!targets.length && conf.trigger !== false && (conf.trigger !== 'function' || conf.css)) return;

		// the purpose's text is the system's own markup; the target's text goes in as plain text
		var description = translation(conf.purpose);
		if(description === '') description = '<x>';
		var targetText = (targets.length && conf.trigger !== 'function') ? targets.first().text().trim().split(/\r\n|\r|\n/)[0].substring(0, 30) : '';
		description = description.replace('<x>', () => asHtml(targetText));
		if(description.trim() === '') return;

		var enterHint = conf.trigger === 'focus'
			&& targets.first().is('button, a, input[type=button], input[type=submit]')
			&& !/f2/i.test(key);

		rows += '<div class="shortcut-keys">' + keysHtml(key)
			+ (enterHint ? ' , <kbd>Enter</kbd>' : '')
			+ '<span class="hspacer-lg">' + description + '</span></div>';
	});

	var enabled = Dravona._shortcutKeysEnabled();
	var button = $j('<button type="button" class="hspacer-lg btn btn-lg"></button>')
		.addClass(enabled ? 'btn-default disable-shortcuts' : 'btn-success enable-shortcuts')
		.append(
			$j('<i></i>').addClass('glyphicon ' + (enabled ? 'glyphicon-ban-circle' : 'glyphicon-ok')),
			document.createTextNode(' ' + translation(enabled ? 'Disable' : 'Enable'))
		);

	var icon = $j('<img style="height: 1.75em; vertical-align: sub;">');
	var iconSrc = $j('.help-shortcuts-launcher img').first().attr('src');
	if(iconSrc !== undefined) icon.attr('src', iconSrc);

	var title = $j('<div class="text-center"></div>').append(
		icon,
		' ',
		$j('<span></span>')
			.addClass(enabled ? 'text-success' : 'text-danger')
			.text(translation(enabled ? 'keyboard shortcuts enabled' : 'keyboard shortcuts disabled')),
		' ',
		button
	);

	// within the window's body with its margins, so that the column dividers end inside the window
	var body = '<div style="margin: 1em 2em; overflow: auto; height: calc(100% - 2em); columns: 3 25em; column-gap: 4em; column-rule: 1px dotted var(--navbar-border-color);">'
		+ rows + '</div>';

	modal_window({
		message: body,
		title: title.prop('outerHTML'),
		size: 'full',
		noAnimation: true
	});
};

/* highlighted table rows take the colours of the theme's bg-info */
Dravona.defineHighlightClass = function() {
	if(Dravona._defineHighlightClassOk !== undefined && Dravona._defineHighlightClassOk !== null) return;
	Dravona._defineHighlightClassOk = true;

	var containers = $j('.container, .container-fluid');
	containers.append('<div class="bg-info defineHighlightClass">.</div>');
	var probe = $j('.defineHighlightClass').first();
	var bg = probe.css('background-color'), fg = probe.css('color');
	$j('.defineHighlightClass').remove();

	containers.append($j('<style></style>').text(
		'.highlighted-record { background-color: ' + bg + ' !important; color: ' + fg + ' !important; }\n' +
		'.highlighted-record a { color: ' + fg + ' !important; }'
	));
};

/* false when no text input has the focus, else the length of its value (or text) */
Dravona.inputHasFocus = function() {
	var focused = $j(
		'input:not([type]), input[type=text], input[type=email], input[type=search], input[type=number], ' +
		'input[type=tel], input[type=url], textarea, [contenteditable]'
	).filter(':focus').first();
	if(!focused.length) return false;

	var value = focused.is('input, textarea') ? String(focused.val()) : '';
	return value.length || focused.text().length;
};

