/* modal windows: $j(...).dravonaModal(options) builds one, $j('#id').dravonaModal('show' | 'hide') drives it */
(function($) {
	var mainContainer = function() {
		return $('.container, .container-fluid').not('.inpage-modal').first();
	};

	// sizes a full-size modal to fill the browser window
	var sizeFullModal = function(id) {
		var modal = $('[id="' + id + '"]');
		if(!modal.length) return;

		var prefix = modal.hasClass('inpage-modal') ? '.inpage-modal-' : '.modal-';
		var dialog = modal.find(prefix + 'dialog');
		var h = window.innerHeight;
		var m = dialog.css('margin-top');
		var f = (modal.find(prefix + 'header').outerHeight() || 0) + (modal.find(prefix + 'footer').outerHeight() || 0);

		dialog.css({ margin: m, width: 'calc(100% - 2 * ' + m + ')' });
		modal.find(prefix + 'body').css({ height: 'calc(' + h + 'px - ' + f + 'px - 2 * ' + m + ' - 6px)' });
	};

	var inpageCommand = function(modal, command) {
		if(command == 'show') {
			modal.trigger('show.bs.modal');
			modal.removeClass('hide');
			modal.trigger('shown.bs.modal');
		} else if(command == 'hide') {
			var e = $.Event('hide.bs.modal');
			modal.trigger(e);
			if(e.isDefaultPrevented()) return;
			modal.addClass('hide');
			modal.trigger('hidden.bs.modal');
		}
	};

	$.fn.dravonaModal = function(options) {
		if(typeof options == 'string') {
			if(this.filter('.modal').length) return this.modal(options);
			var inpage = this.filter('.inpage-modal');
			if(inpage.length) inpageCommand(inpage.first(), options);
			return this;
		}

		var given = options || {};
		var o = $.extend({}, given);
		var defaults = { id: random_string(20), footer: [], size: 'default', forceIPM: false };
		Object.keys(defaults).forEach(function(k) {
			if(o[k] === undefined) o[k] = defaults[k];
		});

		if((o.url === undefined || o.url === null) && (o.message === undefined || o.message === null)) {
			console.error('Missing message/url in call to Dravona.modal().');
			return this;
		}

		var iOS = /iPad|iPhone|iPod/.test(navigator.userAgent);
		var autoId = (given.id === undefined);
		var full = (o.size == 'full');
		var inpageMode = full && (iOS || o.forceIPM === true);
		var hasTitle = (o.title !== undefined && o.title !== null);

		$('[id="' + String(o.id).replace(/["\\]/g, '\\$&') + '"]').remove();

		var frame = (o.url !== undefined && o.url !== null)
			? $('<iframe width="100%" height="100%" style="display: block; overflow: scroll !important; -webkit-overflow-scrolling: touch !important;" ' +
				'sandbox="allow-modals allow-forms allow-scripts allow-same-origin allow-popups allow-popups-to-escape-sandbox allow-downloads allow-top-navigation-by-user-activation"></iframe>')
				.attr('src', o.url)
			: null;

		// footer buttons
		var buttons = [];
		(Array.isArray(o.footer) ? o.footer : []).forEach(function(b) {
			if(!b || typeof b.label != 'string') return;
			var closes, bsClass;
			if(inpageMode) {
				closes = (b.causes_closing !== false);
				bsClass = b.bs_class ? b.bs_class : 'default';
			} else {
				closes = (b.causes_closing === undefined ? true : !!b.causes_closing);
				bsClass = (b.bs_class === undefined ? 'default' : b.bs_class);
			}

			var btn = $('<button type="button"></button>')
				.attr('id', o.id + '_footer_button_' + random_string(10))
				.addClass(inpageMode ? 'hspacer-lg vspacer-lg btn btn-' + bsClass : 'btn btn-' + bsClass)
				.html(b.label);
			if(closes) {
				if(inpageMode) btn.addClass('closes-inpage-modal');
				else btn.attr('data-dismiss', 'modal');
			}
			if(typeof b.click == 'function') btn.on('click', b.click);
			buttons.push(btn);
		});

		var modal;
		if(inpageMode) {
			modal = $('<div class="inpage-modal hide" style="padding-left: 0; padding-right: 0; width: 100% !important;"></div>')
				.attr('id', o.id)
				.addClass(mainContainer().attr('class') || '');
			var content = $('<div class="inpage-modal-content"></div>');
			modal.append($('<div class="inpage-modal-dialog" style="box-shadow: 0 0 61px 15px #666; margin: 10px !important; border: solid 1px; border-radius: 5px;"></div>').append(content));

			if(hasTitle) {
				var titleCol = $('<div class="col-xs-10 col-sm-11 inpage-modal-title"></div>')
					.css({ overflow: 'auto', 'white-space': 'nowrap' })
					.append($('<div class="h4"></div>').html(o.title));
				content.append(
					$('<div class="inpage-modal-header" style="border-bottom: solid 1px;"></div>').append(
						$('<div class="row" style="margin: 0;"></div>').append(
							titleCol,
							'<div class="col-xs-2 col-sm-1 closes-inpage-modal text-center inpage-modal-dismiss" style="cursor: pointer;"><h4 class="glyphicon glyphicon-remove"></h4></div>'
						)
					)
				);
			}
			if(buttons.length) content.append($('<div class="inpage-modal-footer text-right flip" style="border-bottom: solid 1px;"></div>').append(buttons));
			content.append($('<div class="inpage-modal-body"></div>').append(frame ? frame : o.message));

			modal.appendTo('body');
			modal.on('mouseover', '.inpage-modal-dismiss', function() { $(this).addClass('text-danger bg-danger'); });
			modal.on('mouseout', '.inpage-modal-dismiss', function() { $(this).removeClass('text-danger bg-danger'); });
			modal.on('click', '.closes-inpage-modal', function() { inpageCommand(modal, 'hide'); });
		} else {
			modal = $('<div class="modal" tabindex="-1" role="dialog"></div>').attr('id', o.id);
			if(o.noAnimation !== true) modal.addClass('fade');
			var mcontent = $('<div class="modal-content"></div>');
			modal.append($('<div class="modal-dialog" role="document"></div>').append(mcontent));

			if(hasTitle) {
				mcontent.append(
					$('<div class="modal-header"></div>').append(
						'<button type="button" class="close" data-dismiss="modal" aria-label="Close"><span aria-hidden="true">&times;</span></button>',
						$('<h4 class="modal-title" style="width: 90%;"></h4>').html(o.title)
					)
				);
			}
			var body = $('<div class="modal-body"></div>').append(frame ? frame : o.message);
			if(frame) body.css({ padding: 0 });
			mcontent.append(body);
			if(buttons.length) mcontent.append($('<div class="modal-footer"></div>').append(buttons));

			modal.appendTo('body');
		}

		var id = o.id;
		modal.on('show.bs.modal', function(e) {
			if(e.target !== this) return;
			if(full) mainContainer().hide();
		});
		// the modal says whether it has opened (its opening transition over), for the page it frames
		modal.data('dravonaOpened', false);
		modal.on('shown.bs.modal hidden.bs.modal', function(e) {
			if(e.target === this) modal.data('dravonaOpened', e.type == 'shown');
		});
		modal.on('shown.bs.modal', function(e) {
			if(e.target !== this || !full) return;
			sizeFullModal(id);
			$(window).resize(function() { sizeFullModal(id); });
			if(typeof o.show == 'function') o.show(e);
		});
		modal.on('hide.bs.modal', function(e) {
			if(e.target !== this) return;
			if(typeof o.beforeClose == 'function' && o.beforeClose(e) === false) {
				e.preventDefault();
				e.stopImmediatePropagation();
			}
		});
		modal.on('hidden.bs.modal', function(e) {
			if(e.target !== this) return;
			if(full) mainContainer().show();
			if(typeof o.close == 'function') o.close(e);
			if(!autoId) return;

			// a closed modal leaves the page a minute later, unless it is open again by then
			var timer = setInterval(function() {
				var elm = $('[id="' + id + '"]');
				if(elm.is(':visible')) return;
				elm.remove();
				clearInterval(timer);
			}, 60000);
		});

		return modal;
	};
})(jQuery);

/* closes the modal that holds this page */
Dravona.closeParentModal = function() {
	var modal = Dravona.getParentModal();
	if(modal === null) return;
	modal.dravonaModal('hide');
};

/* true when this page is inside a modal */
Dravona.ImInsideModal = function() {
	return Dravona.getParentModal() !== null;
};

/* the first visible modal of a window, or null */
Dravona._firstVisibleModal = function(win) {
	try {
		if(!win || !win.$j) return null;
		var modal = win.$j('.modal:visible').first();
		if(modal.length) return modal;
		modal = win.$j('.inpage-modal:visible').first();
		if(modal.length) return modal;
	} catch(e) {
		// a parent window of another origin cannot be read
	}
	return null;
};

/* the parent window's visible modal, or null */
Dravona.getParentModal = function() {
	return Dravona._firstVisibleModal(window.parent);
};

/* this window's visible modal, or null */
Dravona.getModal = function() {
	return Dravona._firstVisibleModal(window);
};

/* true while a modal is displayed */
Dravona.modalOpen = function() {
	return $j('.modal-dialog:visible, .inpage-modal-dialog:visible').length > 0;
};

