/*
 * Rich-text editor of the generated application's forms.
 *
 *   new nicEditor({ fullPanel: true }).panelInstance('field');
 *
 * turns the text area with that id into an editing area (a contenteditable div of class
 * "nicEdit-main") under a tool panel; the text area stays in the form, hidden, and receives the
 * edited HTML when the form is submitted or saveContent() is called. The page-wide object
 * nicEditors lists the editors (nicEditors.editors, each with its nicInstances) and finds the
 * instance of a text area (nicEditors.findEditor(id)).
 *
 * Background colours are applied as inline "background-color: rgb(r, g, b);" styles, the form
 * the server turns into the nicedit-bg class when it shows the content.
 */
(function (window, document) {
	'use strict';

	var scriptSrc = (document.currentScript && document.currentScript.src) || '';
	var defaultIconsPath = scriptSrc.replace(/[^\/]*(\?.*)?$/, '') + 'nicEditorIcons.gif';

	// ---- small helpers ------------------------------------------------------------------------
	var bkLib = {
		isMSIE: false,
		addEvent: function (obj, type, fn) { obj.addEventListener(type, fn, false); },
		onDomLoaded: function (fn) {
			if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', fn);
			else setTimeout(fn, 0);
		},
		domLoad: [],
		elm: function (id) { return typeof id === 'string' ? document.getElementById(id) : id; },
		create: function (tag, className, attrs) {
			var el = document.createElement(tag);
			if (className) el.className = className;
			for (var k in (attrs || {})) if (attrs.hasOwnProperty(k)) el.setAttribute(k, attrs[k]);
			return el;
		}
	};

	// Markup that enters an editing area is made inert first: no scripts, frames or plug-ins, no
	// event handler attributes, no script addresses.
	var droppedTags = /^(script|style|iframe|frame|frameset|object|embed|applet|link|meta|base|form|input|button|select|textarea)$/i;
	var urlAttrs = /^(href|src|action|formaction|xlink:href|background|poster|srcset)$/i;
	function safeUrl(url) {
		var u = String(url || '').replace(/[\u0000-\u0020]+/g, '').toLowerCase();
		return !/^(javascript|vbscript|data(?!:image\/(png|gif|jpe?g|webp);))/.test(u);
	}
	function cleanNode(node) {
		var children = Array.prototype.slice.call(node.childNodes);
		children.forEach(function (child) {
			if (child.nodeType === 8) { node.removeChild(child); return; }
			if (child.nodeType !== 1) return;
			if (droppedTags.test(child.nodeName)) { node.removeChild(child); return; }
			Array.prototype.slice.call(child.attributes).forEach(function (a) {
				var name = a.name.toLowerCase();
				if (name.indexOf('on') === 0 || name === 'contenteditable' || name === 'srcdoc'
					|| (urlAttrs.test(name) && !safeUrl(a.value))
					|| (name === 'style' && /expression\s*\(|url\s*\(\s*['"]?\s*javascript:/i.test(a.value)))
					child.removeAttribute(a.name);
			});
			cleanNode(child);
		});
	}
	function sanitize(html) {
		var doc = new DOMParser().parseFromString('<!DOCTYPE html><html><body>' + String(html == null ? '' : html) + '</body></html>', 'text/html');
		cleanNode(doc.body);
		return doc.body.innerHTML;
	}

	// ---- buttons ------------------------------------------------------------------------------
	// Position of each button's picture in nicEditorIcons.gif (18 x 18 pixels each).
	var buttonIcons = {
		bold: 0, italic: 1, underline: 2, left: 3, center: 4, right: 5, justify: 6, ol: 7, ul: 8,
		subscript: 9, superscript: 10, strikethrough: 11, removeformat: 12, indent: 13, outdent: 14,
		hr: 15, image: 16, link: 17, unlink: 18, forecolor: 19, bgcolor: 20, xhtml: 21
	};
	var buttons = {
		bold: { title: 'Bold', command: 'bold' },
		italic: { title: 'Italic', command: 'italic' },
		underline: { title: 'Underline', command: 'underline' },
		left: { title: 'Left align', command: 'justifyLeft' },
		center: { title: 'Center', command: 'justifyCenter' },
		right: { title: 'Right align', command: 'justifyRight' },
		justify: { title: 'Justify', command: 'justifyFull' },
		ol: { title: 'Numbered list', command: 'insertOrderedList' },
		ul: { title: 'Bulleted list', command: 'insertUnorderedList' },
		subscript: { title: 'Subscript', command: 'subscript' },
		superscript: { title: 'Superscript', command: 'superscript' },
		strikethrough: { title: 'Strike through', command: 'strikeThrough' },
		removeformat: { title: 'Remove formatting', command: 'removeFormat' },
		indent: { title: 'Indent', command: 'indent' },
		outdent: { title: 'Remove indent', command: 'outdent' },
		hr: { title: 'Horizontal rule', command: 'insertHorizontalRule' },
		image: { title: 'Insert image', action: 'image' },
		link: { title: 'Add link', action: 'link' },
		unlink: { title: 'Remove link', command: 'unlink' },
		forecolor: { title: 'Text colour', action: 'color', command: 'foreColor' },
		bgcolor: { title: 'Background colour', action: 'color', command: 'hiliteColor' },
		xhtml: { title: 'Edit HTML', action: 'xhtml' }
	};
	var selects = {
		fontSize: { title: 'Font size', command: 'fontSize', options: [['1', '8pt'], ['2', '10pt'], ['3', '12pt'], ['4', '14pt'], ['5', '18pt'], ['6', '24pt'], ['7', '36pt']] },
		fontFamily: { title: 'Font family', command: 'fontName', options: [['arial', 'Arial'], ['comic sans ms', 'Comic Sans'], ['courier new', 'Courier New'], ['georgia', 'Georgia'], ['helvetica', 'Helvetica'], ['impact', 'Impact'], ['times new roman', 'Times'], ['trebuchet ms', 'Trebuchet'], ['verdana', 'Verdana']] },
		fontFormat: { title: 'Font format', command: 'formatBlock', options: [['p', 'Paragraph'], ['pre', 'Pre'], ['h6', 'Heading 6'], ['h5', 'Heading 5'], ['h4', 'Heading 4'], ['h3', 'Heading 3'], ['h2', 'Heading 2'], ['h1', 'Heading 1']] }
	};
	var palette = ['0,0,0', '68,68,68', '136,136,136', '204,204,204', '255,255,255',
		'192,0,0', '255,0,0', '255,153,0', '255,255,0', '0,176,80',
		'0,128,128', '0,112,192', '0,0,255', '112,48,160', '255,0,255'];

	var fullButtonList = ['bold', 'italic', 'underline', 'left', 'center', 'right', 'justify', 'ol', 'ul',
		'fontSize', 'fontFamily', 'fontFormat', 'indent', 'outdent', 'image', 'link', 'unlink', 'forecolor',
		'bgcolor', 'subscript', 'superscript', 'strikethrough', 'removeformat', 'hr', 'xhtml'];
	var defaultButtonList = ['bold', 'italic', 'underline', 'ol', 'ul', 'link', 'unlink', 'forecolor', 'bgcolor'];

	// ---- an editing area ----------------------------------------------------------------------
	function nicEditorInstance(textarea, editor) {
		this.e = textarea;
		this.ne = editor;
		this.id = textarea.id;
		this.xhtmlMode = false;

		var contain = bkLib.create('div', 'nicEdit-container');
		contain.style.border = '1px solid #ccc';
		contain.style.borderTop = '0';
		contain.style.overflow = 'auto';
		contain.style.background = '#fff';
		var height = textarea.clientHeight || parseInt(textarea.style.height, 10) || 150;
		var elm = bkLib.create('div', 'nicEdit-main', { contenteditable: 'true', role: 'textbox', 'aria-multiline': 'true' });
		elm.style.minHeight = height + 'px';
		elm.style.padding = '4px';
		elm.style.outline = 'none';
		if (editor.options.maxHeight) contain.style.maxHeight = editor.options.maxHeight + 'px';
		contain.appendChild(elm);
		this.editorContain = contain;
		this.elm = elm;

		textarea.parentNode.insertBefore(contain, textarea);
		textarea.style.display = 'none';
		// the text area keeps the stored HTML as loaded until the content is edited: the browser
		// writes the same content back in a form of its own (attribute order, entities, <br>)
		var loaded = textarea.value;
		this.setContent(loaded);
		this.loaded = { html: loaded, content: this.getContent() };
		this.e.value = loaded;

		var self = this;
		bkLib.addEvent(elm, 'paste', function (ev) {
			var data = ev.clipboardData;
			if (!data) return;
			var html = data.getData('text/html');
			ev.preventDefault();
			if (html) document.execCommand('insertHTML', false, sanitize(html));
			else document.execCommand('insertText', false, data.getData('text/plain'));
		});
		bkLib.addEvent(elm, 'focus', function () { editor.selectedInstance = self; });
		bkLib.addEvent(elm, 'input', function () { self.e.value = self.contentToSave(); });
		if (textarea.form && !textarea.form._nicEditSubmitHook) {
			textarea.form._nicEditSubmitHook = true;
			bkLib.addEvent(textarea.form, 'submit', function () { nicEditors.saveAll(); });
		}
	}
	nicEditorInstance.prototype = {
		getElm: function () { return this.elm; },
		getContent: function () {
			if (this.xhtmlMode) return this.source.value;
			return this.elm.innerHTML;
		},
		setContent: function (html) {
			var clean = sanitize(html);
			if (this.xhtmlMode) this.source.value = clean;
			else this.elm.innerHTML = clean;
			this.e.value = clean;
			return this;
		},
		saveContent: function () {
			if (this.xhtmlMode) this.setContent(this.source.value);
			this.e.value = this.contentToSave();
			return this;
		},
		// the content for the text area: the HTML as loaded while the content is still the loaded one
		contentToSave: function () {
			var content = this.getContent();
			return (this.loaded && content === this.loaded.content) ? this.loaded.html : content;
		},
		toggleXhtml: function () {
			if (!this.xhtmlMode) {
				var source = bkLib.create('textarea', 'nicEdit-source form-control');
				source.style.width = '100%';
				source.style.minHeight = this.elm.style.minHeight;
				source.value = this.elm.innerHTML;
				this.editorContain.replaceChild(source, this.elm);
				this.source = source;
				this.xhtmlMode = true;
				source.focus();
			} else {
				this.elm.innerHTML = sanitize(this.source.value);
				this.editorContain.replaceChild(this.elm, this.source);
				this.source = null;
				this.xhtmlMode = false;
				this.e.value = this.contentToSave();
				this.elm.focus();
			}
		},
		remove: function () {
			this.saveContent();
			if (this.editorContain.parentNode) this.editorContain.parentNode.removeChild(this.editorContain);
			this.e.style.display = '';
		}
	};

	// ---- an editor: one panel and its instances -------------------------------------------------
	function nicEditor(options) {
		options = options || {};
		this.options = {
			fullPanel: !!options.fullPanel,
			buttonList: options.buttonList || (options.fullPanel ? fullButtonList : defaultButtonList),
			iconsPath: options.iconsPath || defaultIconsPath,
			maxHeight: options.maxHeight || 0,
			onSave: options.onSave || null
		};
		this.nicInstances = [];
		this.nicPanel = null;
		this.selectedInstance = null;
		nicEditors.editors.push(this);
	}
	nicEditor.prototype = {
		panelInstance: function (id) {
			var textarea = bkLib.elm(id);
			if (!textarea || this.instanceById(textarea.id)) return this;
			this.setPanelBefore(textarea);
			return this.addInstance(textarea);
		},
		addInstance: function (id) {
			var textarea = bkLib.elm(id);
			if (!textarea || this.instanceById(textarea.id) || nicEditors.findEditor(textarea.id)) return this;
			var inst = new nicEditorInstance(textarea, this);
			this.nicInstances.push(inst);
			if (!this.selectedInstance) this.selectedInstance = inst;
			return this;
		},
		removeInstance: function (id) {
			var el = bkLib.elm(id);
			this.nicInstances = this.nicInstances.filter(function (inst) {
				if (inst.e === el || inst.id === id) { inst.remove(); return false; }
				return true;
			});
			if (!this.nicInstances.length) this.removePanel();
			return this;
		},
		removePanel: function () {
			if (this.nicPanel && this.nicPanel.parentNode) this.nicPanel.parentNode.removeChild(this.nicPanel);
			this.nicPanel = null;
			return this;
		},
		instanceById: function (id) {
			var el = bkLib.elm(id);
			for (var i = 0; i < this.nicInstances.length; i++)
				if (this.nicInstances[i].e === el || this.nicInstances[i].id === id) return this.nicInstances[i];
			return undefined;
		},
		setPanel: function (id) {
			var holder = bkLib.elm(id);
			if (holder) { this.removePanel(); holder.appendChild(this.buildPanel()); }
			return this;
		},
		setPanelBefore: function (textarea) {
			if (this.nicPanel) return;
			textarea.parentNode.insertBefore(this.buildPanel(), textarea);
		},
		buildPanel: function () {
			var self = this;
			var contain = bkLib.create('div', 'nicEdit-panelContain');
			contain.style.border = '1px solid #ccc';
			contain.style.background = '#efefef';
			contain.style.padding = '2px';
			contain.style.lineHeight = '0';
			var panel = bkLib.create('div', 'nicEdit-panel');
			contain.appendChild(panel);
			this.options.buttonList.forEach(function (name) {
				if (buttons[name]) panel.appendChild(self.buildButton(name, buttons[name]));
				else if (selects[name]) panel.appendChild(self.buildSelect(name, selects[name]));
			});
			this.nicPanel = contain;
			return contain;
		},
		buildButton: function (name, def) {
			var self = this;
			var btn = bkLib.create('button', 'nicEdit-button nicEdit-button-' + name, { type: 'button', title: def.title, 'aria-label': def.title });
			btn.style.cssText = 'width:24px;height:24px;margin:1px;padding:2px;border:1px solid transparent;background:transparent;vertical-align:middle;cursor:pointer;';
			var icon = bkLib.create('span', 'nicEdit-icon');
			icon.style.cssText = 'display:inline-block;width:18px;height:18px;background-repeat:no-repeat;'
				+ 'background-image:url("' + this.options.iconsPath.replace(/"/g, '%22') + '");'
				+ 'background-position:' + (-18 * buttonIcons[name]) + 'px 0;';
			btn.appendChild(icon);
			btn.addEventListener('mouseover', function () { btn.style.borderColor = '#999'; });
			btn.addEventListener('mouseout', function () { btn.style.borderColor = 'transparent'; });
			// keep the selection in the editing area while the button is pressed
			btn.addEventListener('mousedown', function (ev) { ev.preventDefault(); });
			btn.addEventListener('click', function (ev) {
				ev.preventDefault();
				self.runButton(name, def, btn);
			});
			return btn;
		},
		buildSelect: function (name, def) {
			var self = this;
			var sel = bkLib.create('select', 'nicEdit-selectTxt', { title: def.title, 'aria-label': def.title });
			sel.style.cssText = 'margin:1px 2px;height:24px;vertical-align:middle;font-size:12px;';
			var first = bkLib.create('option', null, { value: '' });
			first.textContent = def.title + '...';
			sel.appendChild(first);
			def.options.forEach(function (o) {
				var opt = bkLib.create('option', null, { value: o[0] });
				opt.textContent = o[1];
				sel.appendChild(opt);
			});
			sel.addEventListener('change', function () {
				if (sel.value === '') return;
				var value = def.command === 'formatBlock' ? '<' + sel.value + '>' : sel.value;
				self.exec(def.command, value);
				sel.selectedIndex = 0;
			});
			return sel;
		},
		current: function () {
			return this.selectedInstance || this.nicInstances[0];
		},
		exec: function (command, value) {
			var inst = this.current();
			if (!inst || inst.xhtmlMode) return;
			if (document.activeElement !== inst.elm && !inst.elm.contains(document.activeElement)) inst.elm.focus();
			document.execCommand('styleWithCSS', false, command === 'hiliteColor' || command === 'foreColor');
			document.execCommand(command, false, value);
			inst.e.value = inst.contentToSave();
			inst.elm.dispatchEvent(new Event('input', { bubbles: true }));
		},
		runButton: function (name, def, btn) {
			var inst = this.current();
			if (!inst) return;
			if (def.action === 'xhtml') { inst.toggleXhtml(); return; }
			if (inst.xhtmlMode) return;
			if (def.command && !def.action) { this.exec(def.command); return; }
			if (def.action === 'link') {
				var url = window.prompt('Link address (https://...)', 'https://');
				if (url && url !== 'https://' && safeUrl(url)) this.exec('createLink', url);
				return;
			}
			if (def.action === 'image') {
				var src = window.prompt('Image address (https://...)', 'https://');
				if (src && /^(https?:\/\/|\/|\.\/|[\w-]+\/)/i.test(src) && safeUrl(src)) this.exec('insertImage', src);
				return;
			}
			if (def.action === 'color') this.showPalette(def.command, btn);
		},
		showPalette: function (command, btn) {
			var self = this;
			var old = document.querySelector('.nicEdit-palette');
			if (old) old.parentNode.removeChild(old);
			var box = bkLib.create('div', 'nicEdit-palette');
			box.style.cssText = 'position:absolute;z-index:2000;background:#fff;border:1px solid #999;padding:3px;width:' + (5 * 20 + 8) + 'px;line-height:0;';
			var rect = btn.getBoundingClientRect();
			box.style.left = (rect.left + window.pageXOffset) + 'px';
			box.style.top = (rect.bottom + window.pageYOffset) + 'px';
			palette.forEach(function (rgb) {
				var sw = bkLib.create('button', 'nicEdit-swatch', { type: 'button', title: 'rgb(' + rgb + ')' });
				sw.style.cssText = 'width:18px;height:18px;margin:1px;padding:0;border:1px solid #ccc;background-color:rgb(' + rgb + ');cursor:pointer;';
				sw.addEventListener('mousedown', function (ev) { ev.preventDefault(); });
				sw.addEventListener('click', function (ev) {
					ev.preventDefault();
					self.exec(command, 'rgb(' + rgb + ')');
					box.parentNode.removeChild(box);
				});
				box.appendChild(sw);
			});
			document.body.appendChild(box);
			setTimeout(function () {
				document.addEventListener('mousedown', function close(ev) {
					if (!box.contains(ev.target)) {
						if (box.parentNode) box.parentNode.removeChild(box);
						document.removeEventListener('mousedown', close);
					}
				});
			}, 0);
		}
	};

	// ---- the page's editors -------------------------------------------------------------------
	var nicEditors = {
		editors: [],
		nicPlugins: [],
		registerPlugin: function (plugin, options) { this.nicPlugins.push({ p: plugin, o: options }); },
		allTextAreas: function (options) {
			var areas = document.getElementsByTagName('textarea');
			for (var i = 0; i < areas.length; i++) if (areas[i].id) new nicEditor(options).panelInstance(areas[i]);
			return this.editors;
		},
		findEditor: function (id) {
			for (var i = 0; i < this.editors.length; i++) {
				var inst = this.editors[i].instanceById(id);
				if (inst) return inst;
			}
			return undefined;
		},
		saveAll: function () {
			this.editors.forEach(function (ed) {
				(ed.nicInstances || []).forEach(function (inst) { inst.saveContent(); });
			});
		},
		sanitize: sanitize
	};

	window.bkLib = bkLib;
	window.nicEditor = nicEditor;
	window.nicEditorInstance = nicEditorInstance;
	window.nicEditors = nicEditors;
})(window, document);
