/*
 * Keyboard shortcuts of the application's pages.
 *
 * Each property of the key map is a key combination as the hotkeys plug-in reads it (modifiers in
 * the order Alt, Ctrl, Shift; "+" between keys), and each value says what the key does:
 *   trigger  false (only listed), 'focus', 'click' or 'function'
 *   css      the element(s) the key acts on
 *   handler  the function a 'function' entry calls
 *   purpose  the translation key of the description shown in the shortcuts window ("<x>" stands
 *            for the text of the target), or null to keep the entry out of that window
 * The shortcuts stay off until the user switches them on in the shortcuts window (F1).
 */
var Dravona = Dravona || {};

Dravona.shortcutKeyMap = {
	'F1': { trigger: 'function', handler: function() { Dravona.showKeyboardShortcuts(); }, purpose: 'keyboard shortcuts' },

	// detail view
	'Ctrl+Return': { trigger: 'click', css: '#insert:visible, #update:visible', purpose: '<x>' },
	'Alt+S': { trigger: 'click', css: '#update, #insert', purpose: '<x>' },
	'Alt+B': { trigger: 'click', css: '#deselect', purpose: '<x>' },
	'Alt+P': { trigger: 'click', css: '#dvprint', purpose: '<x>' },
	'Alt+D': { trigger: 'click', css: '#delete', purpose: '<x>' },

	// table view
	'Alt+N': { trigger: 'click', css: '#addNew', purpose: '<x>' },
	'Alt+F': { trigger: 'focus', css: '#SearchString', purpose: 'quick search' },
	'Alt+R': { trigger: 'click', css: '#NoFilter', purpose: '<x>' },
	'Alt+A': { trigger: 'click', css: '#select_all_records', purpose: '<x>' },
	'Alt+C': { trigger: 'click', css: '#CSV', purpose: '<x>' },
	'Alt+Shift+P': { trigger: 'click', css: '#Print', purpose: '<x>' },
	'Alt+Shift+F': { trigger: 'click', css: '#Filter', purpose: '<x>' },

	// navigation
	'Alt+H': { trigger: 'function', handler: function() { window.location = (Dravona.config && Dravona.config.url ? Dravona.config.url : '') + 'index.php'; }, purpose: 'homepage' },
	'Alt+Ctrl+Shift+Up': { trigger: 'function', handler: function() { window.scrollTo(0, 0); }, purpose: null },
	// the table view's previous and next page; in a text box or a list the arrows keep their own work,
	// except in the quick search box while it holds the focus that the page gave it on opening (until
	// the person clicks or types in it)
	'ArrowLeft/ArrowRight': {
		trigger: 'function',
		css: '#Previous, #Next',
		handler: function(key) {
			var focused = $j(document.activeElement);
			var pageFocus = focused.is('#SearchString') && !focused.data('usedByPerson');
			if(!pageFocus && focused.is('input, select, textarea, [contenteditable], [contenteditable] *')) return;
			if(Dravona.modalOpen()) return;
			$j(key == 'ArrowLeft' ? '#Previous' : '#Next').filter(':visible').first().trigger('click');
		},
		purpose: 'previous or next page'
	}
};

// the quick search box is the person's once clicked or typed in
if(typeof $j == 'function') $j(document).on('mousedown input', '#SearchString', function() { $j(this).data('usedByPerson', true); });
