/* whether the keyboard shortcuts are switched on in this browser (off until the user switches them on) */
Dravona._shortcutKeysEnabled = function() {
	return !!Dravona.localStorage.getItem('shortcutKeysEnabled');
};

/* the shortcuts launcher of the navigation bar shows whether the shortcuts are on */
Dravona.updateKeyboardShortcutsStatus = function() {
	var images = $j('nav .help-shortcuts-launcher img');
	if(!images.length) return;

	var src = images.first().attr('src');
	if(typeof src != 'string') return;

	var at = src.indexOf('/keyboard');
	if(at >= 0) src = src.substring(0, at) + '/keyboard' + (Dravona._shortcutKeysEnabled() ? '' : '-disabled') + '.png';
	images.attr('src', src);
};

/* binds the keys of Dravona.shortcutKeyMap; while the shortcuts are off, only keys ending in F1 act */
Dravona.handleKeyboardShortcuts = function() {
	if(Dravona._handleKeyboardShortcutsApplied !== undefined && Dravona._handleKeyboardShortcutsApplied !== null) return;

	// shortcuts act inside inputs, select boxes, text areas and editable elements too
	if($j.hotkeys && $j.hotkeys.options) {
		$j.hotkeys.options.filterInputAcceptingElements = false;
		$j.hotkeys.options.filterContentEditable = false;
		$j.hotkeys.options.filterTextInputs = false;
	}

	// the on/off button of the shortcut list
	$j('body').on('click', '.enable-shortcuts, .disable-shortcuts', function() {
		Dravona.localStorage.setItem('shortcutKeysEnabled', $j(this).hasClass('enable-shortcuts'));
		Dravona.updateKeyboardShortcutsStatus();

		var modal = Dravona.getModal();
		if(modal) modal.dravonaModal('hide');

		Dravona.once({
			condition: () => Dravona.getModal() === null,
			action: () => Dravona.showKeyboardShortcuts()
		});
	});

	$j('.help-shortcuts-launcher').on('click', Dravona.showKeyboardShortcuts);

	// the keys of an entry: alternatives parted by "/", each bound on its own, arrows by the names
	// that the hotkeys plug-in gives them
	var alternatives = (key) => key.split('/').map((k) => k.trim()).filter((k) => k !== '');
	var hotkeyName = (key) => key.replace(/Arrow(Left|Right|Up|Down)/g, '$1');

	var map = Dravona.shortcutKeyMap;
	if(map && typeof map == 'object') {
		Object.keys(map).forEach(function(key) {
			var conf = map[key];
			if(!conf || !conf.trigger) return;

			alternatives(key).forEach(function(pressed) {
				$j(document).on('keydown', null, hotkeyName(pressed), function(e) {
					if(!Dravona._shortcutKeysEnabled() && !/f1$/i.test(pressed)) return;

					// a function learns which of the entry's keys was pressed
					if(conf.trigger == 'function' && typeof conf.handler == 'function') {
						conf.handler(pressed, e);
						return;
					}

					var target = $j(conf.css);
					if(!target.length) return;
					if(target.length > 1) {
						target = target.filter(':visible').first();
						if(!target.length) return;
					}

					if(conf.trigger == 'focus') Dravona.scrollToDOMElement(target[0]);

					// a select2 drop-down opens for a click and takes the focus for a focus
					if(target.hasClass('option_list') && typeof target.select2 == 'function') {
						target.select2(conf.trigger == 'click' ? 'open' : conf.trigger);
						return;
					}

					target.trigger(conf.trigger);
				});
			});
		});
	}

	Dravona._handleKeyboardShortcutsApplied = true;
};

