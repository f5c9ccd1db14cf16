/* on extra-small screens the detail view's action buttons become an icon bar fixed to the bottom of the window */
Dravona.fixDVActionButtonsToBottom = () => {
	if(Dravona._fixDVActionButtonsToBottomCalled) return;
	Dravona._fixDVActionButtonsToBottomCalled = true;

	// the background of the top navigation bar (of the body without one), made opaque
	var topNavbarBGColor = () => {
		var reference = $j('.navbar-fixed-top');
		if(!reference.length) reference = $j('body');

		var color = window.getComputedStyle(reference[0]).backgroundColor;
		if(color.indexOf('rgba') === 0) color = color.replace(/,[^,]*\)$/, ', 1)');
		return color;
	};

	setTimeout(() => {
		if(!screen_size('xs')) return;

		var bar = $j('.dv-action-buttons');
		if(!bar.length) return;

		bar.addClass('navbar navbar-fixed-bottom')
			.removeClass('col-md-4 col-lg-3')
			.css({
				padding: '.25em 0',
				width: '100%',
				'text-align': 'center',
				'background-color': topNavbarBGColor(),
				'box-shadow': '0 -1px 5px rgba(0, 0, 0, 0.1)',
				'z-index': 2000
			});

		var row = $j('<div class="btn-group"></div>').appendTo(bar);

		// moves the buttons of one selector into the row, as icons only
		var prepBtn = (btnSelector) => {
			var buttons = bar.find(btnSelector);
			if(!buttons.length) return;

			buttons.addClass('btn-lg').appendTo(row);

			var first = buttons[0];
			for(var node = first.firstChild; node; ) {
				if(node.nodeType == 3) {
					first.removeChild(node);
					node = first.firstChild;
				} else {
					node = node.nextSibling;
				}
			}

			buttons.css({ margin: 0, padding: '', width: '' });
		};

		[
			'#deselect', '#update', '#delete', '#insert', '#dvprint',
			'[name=setSelectedIDPreviousPage]', '[name=previousRecordDV]',
			'[name=setSelectedIDNextPage]', '[name=nextRecordDV]'
		].forEach(prepBtn);

		// saving changes and saving as a copy: one save button with a menu of the two
		var update = bar.find('#update'), insert = bar.find('#insert');
		if(update.length && insert.length) {
			row.addClass('dropup');

			var toggle = $j(
				'<button type="button" class="btn btn-lg btn-success dropdown-toggle" data-toggle="dropdown" style="border-radius: 0;">' +
				'<i class="glyphicon glyphicon-ok"></i> <i class="caret"></i></button>'
			);
			var menu = $j('<ul class="dropdown-menu" style="width: 100%;"><li id="update-li"></li><li id="insert-li"></li></ul>');
			var back = row.children('#deselect');
			if(back.length) back.after(toggle, menu);
			else row.prepend(toggle, menu);

			var caption = (key) => {
				var text = Dravona.Translate._map[key];
				return ' ' + (text === undefined || text === null ? '' : text);
			};

			update.css({ margin: '', width: 'calc(100% - 2em)' }).addClass('hspacer-lg tspacer-lg').appendTo(menu.find('#update-li'));
			update.children('i').first().after(caption('save changes'));

			insert.css({ margin: '', width: 'calc(100% - 2em)' }).addClass('hspacer-lg vspacer-lg').appendTo(menu.find('#insert-li'));
			insert.children('i').first().after(caption('Save As Copy'));
		}

		bar.find('.btn-toolbar').each(function() {
			if(!$j(this).find('.btn').length) $j(this).remove();
		});
	}, 50);
};

