/*
 * Calendar for dates entered as three drop-downs: day, month and year.
 *
 * A date field is a group of three select elements: the year with the field's name as id, the
 * month with the id "<name>-mm" and the day with "<name>-dd". Every such group found on the page
 * (at start-up and whenever markup is added) gets a calendar button after its last drop-down; the
 * calendar (a div of class "datePicker") shows a month, weekends marked with the class
 * "date-picker-highlight", and choosing a day sets the three drop-downs and fires their change
 * events. Only years that the year drop-down offers can be chosen.
 *
 *   datePickerController.createDatePicker({ formElements: { "<name>": "%Y", "<name>-mm": "%m", "<name>-dd": "%d" } })
 *   datePickerController.destroyDatePicker("<name>")
 *   datePickerController.show("<name>"), datePickerController.hide()
 *   datePickerController.setLanguage({ months: [...12], days: [...7, Monday first], ... })
 *   datePickerController.scan()   attaches to groups added since
 */
(function(window, document) {
	'use strict';

	var lang = {
		months: ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'],
		days: ['Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa', 'Su'],
		previous: 'Previous month', next: 'Next month', today: 'Today', close: 'Close', open: 'Show calendar',
		firstDay: 0 // 0: weeks start on Monday, 6: on Sunday
	};
	var pickers = {}, open = null;

	function byId(id) { return document.getElementById(id); }
	function pad(n) { return (n < 10 ? '0' : '') + n; }
	function daysIn(y, m) { return new Date(y, m + 1, 0).getDate(); }
	function fire(el) {
		if(window.jQuery) window.jQuery(el).trigger('change');
		else el.dispatchEvent(new Event('change', { bubbles: true }));
	}
	function optionFor(select, n) {
		for(var i = 0; i < select.options.length; i++)
			if(select.options[i].value !== '' && parseInt(select.options[i].value, 10) === n) return select.options[i];
		return null;
	}
	function years(select) {
		var list = [];
		for(var i = 0; i < select.options.length; i++) {
			var y = parseInt(select.options[i].value, 10);
			if(!isNaN(y)) list.push(y);
		}
		return list;
	}

	function Picker(name, parts) {
		this.name = name;
		this.year = parts.year; this.month = parts.month; this.day = parts.day;
		var last = [this.year, this.month, this.day].reduce(function(a, b) {
			return (a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING) ? b : a;
		});
		var btn = document.createElement('button');
		btn.type = 'button';
		btn.className = 'date-picker-control btn btn-default';
		btn.setAttribute('data-for', name);
		btn.setAttribute('title', lang.open);
		btn.setAttribute('aria-label', lang.open);
		btn.innerHTML = '<i class="glyphicon glyphicon-calendar"></i>';
		last.parentNode.insertBefore(btn, last.nextSibling);
		this.button = btn;
		var self = this;
		btn.addEventListener('click', function(e) { e.preventDefault(); if(open === self) hide(); else self.show(); });
	}
	Picker.prototype.selected = function() {
		var y = parseInt(this.year.value, 10), m = parseInt(this.month.value, 10), d = parseInt(this.day.value, 10);
		if(isNaN(y) || isNaN(m) || isNaN(d)) return null;
		return { y: y, m: m - 1, d: d };
	};
	Picker.prototype.show = function() {
		hide();
		if(this.year.disabled || this.month.disabled || this.day.disabled) return;
		var sel = this.selected(), now = new Date();
		this.view = sel ? { y: sel.y, m: sel.m } : { y: now.getFullYear(), m: now.getMonth() };
		var ys = years(this.year);
		if(ys.length && ys.indexOf(this.view.y) < 0) this.view.y = Math.min(Math.max(this.view.y, Math.min.apply(null, ys)), Math.max.apply(null, ys));
		var box = document.createElement('div');
		box.className = 'datePicker';
		box.setAttribute('role', 'dialog');
		document.body.appendChild(box);
		this.box = box;
		open = this;
		this.render();
		var r = this.button.getBoundingClientRect();
		box.style.left = Math.max(5, Math.min(r.left + window.pageXOffset, window.pageXOffset + window.innerWidth - box.offsetWidth - 5)) + 'px';
		box.style.top = (r.bottom + window.pageYOffset + 2) + 'px';
		var first = box.querySelector('.date-picker-selected-date button, .date-picker-today button, td button');
		if(first) first.focus();
	};
	Picker.prototype.render = function() {
		var self = this, y = this.view.y, m = this.view.m, sel = this.selected(), now = new Date();
		var ys = years(this.year);
		var html = '<table class="datePickerTable"><thead><tr>'
			+ '<th><button type="button" class="prev-but" title="' + lang.previous + '">&lsaquo;</button></th>'
			+ '<th colspan="5" class="date-picker-title">' + lang.months[m] + ' ' + y + '</th>'
			+ '<th><button type="button" class="next-but" title="' + lang.next + '">&rsaquo;</button></th></tr><tr>';
		for(var i = 0; i < 7; i++) {
			var di = (i + lang.firstDay) % 7;
			html += '<th class="date-picker-day-header' + (di >= 5 ? ' date-picker-highlight' : '') + '" scope="col">' + lang.days[di] + '</th>';
		}
		html += '</tr></thead><tbody><tr>';
		var startDow = (new Date(y, m, 1).getDay() + 6) % 7; // Monday 0
		var lead = (startDow - lang.firstDay + 7) % 7, count = daysIn(y, m), cell = 0;
		for(i = 0; i < lead; i++, cell++) html += '<td class="date-picker-unused"></td>';
		for(var d = 1; d <= count; d++, cell++) {
			if(cell && cell % 7 === 0) html += '</tr><tr>';
			var dow = (lead + d - 1 + lang.firstDay) % 7, cls = [];
			if(dow >= 5) cls.push('date-picker-highlight');
			if(sel && sel.y === y && sel.m === m && sel.d === d) cls.push('date-picker-selected-date');
			if(now.getFullYear() === y && now.getMonth() === m && now.getDate() === d) cls.push('date-picker-today');
			html += '<td class="' + cls.join(' ') + '"><button type="button" data-day="' + d + '">' + d + '</button></td>';
		}
		while(cell % 7) { html += '<td class="date-picker-unused"></td>'; cell++; }
		html += '</tr></tbody><tfoot><tr><td colspan="7">'
			+ '<button type="button" class="today-but">' + lang.today + '</button> '
			+ '<button type="button" class="close-but">' + lang.close + '</button></td></tr></tfoot></table>';
		this.box.innerHTML = html;
		var canGo = function(ny) { return !ys.length || ys.indexOf(ny) >= 0; };
		var prev = this.box.querySelector('.prev-but'), next = this.box.querySelector('.next-but');
		prev.disabled = !canGo(m === 0 ? y - 1 : y);
		next.disabled = !canGo(m === 11 ? y + 1 : y);
		prev.addEventListener('click', function() { self.move(-1); });
		next.addEventListener('click', function() { self.move(1); });
		this.box.querySelector('.close-but').addEventListener('click', function() { hide(); self.button.focus(); });
		this.box.querySelector('.today-but').addEventListener('click', function() {
			var t = new Date();
			if(canGo(t.getFullYear())) self.choose(t.getFullYear(), t.getMonth(), t.getDate());
		});
		Array.prototype.forEach.call(this.box.querySelectorAll('td button[data-day]'), function(b) {
			b.addEventListener('click', function() { self.choose(y, m, parseInt(b.getAttribute('data-day'), 10)); });
		});
		this.box.addEventListener('keydown', function(e) {
			if(e.key === 'Escape') { e.preventDefault(); hide(); self.button.focus(); }
		});
	};
	Picker.prototype.move = function(step) {
		var m = this.view.m + step, y = this.view.y;
		if(m < 0) { m = 11; y--; } else if(m > 11) { m = 0; y++; }
		this.view = { y: y, m: m };
		this.render();
	};
	Picker.prototype.choose = function(y, m, d) {
		var yo = optionFor(this.year, y), mo = optionFor(this.month, m + 1), dOpt = optionFor(this.day, d);
		if(!yo || !mo || !dOpt) return;
		this.year.value = yo.value; this.month.value = mo.value; this.day.value = dOpt.value;
		[this.day, this.month, this.year].forEach(fire);
		hide();
		this.button.focus();
	};
	Picker.prototype.destroy = function() {
		if(open === this) hide();
		if(this.button.parentNode) this.button.parentNode.removeChild(this.button);
	};

	function hide() {
		if(open && open.box && open.box.parentNode) open.box.parentNode.removeChild(open.box);
		if(open) open.box = null;
		open = null;
	}

	function attach(name, parts) {
		if(pickers[name] && document.body.contains(pickers[name].button)) return pickers[name];
		if(!parts.year || !parts.month || !parts.day) return null;
		pickers[name] = new Picker(name, parts);
		return pickers[name];
	}

	function scan() {
		var selects = document.querySelectorAll('select[id$="-mm"]');
		Array.prototype.forEach.call(selects, function(mm) {
			var name = mm.id.slice(0, -3);
			var year = byId(name), day = byId(name + '-dd');
			if(year && day && year.nodeName === 'SELECT' && day.nodeName === 'SELECT')
				attach(name, { year: year, month: mm, day: day });
		});
	}

	document.addEventListener('mousedown', function(e) {
		if(open && open.box && !open.box.contains(e.target) && !open.button.contains(e.target)) hide();
	});

	window.datePickerController = {
		createDatePicker: function(options) {
			var parts = {}, name = null, elements = (options && options.formElements) || {};
			Object.keys(elements).forEach(function(id) {
				var f = String(elements[id]);
				if(/%[Yy]/.test(f)) { parts.year = byId(id); name = id; }
				else if(/%[mnbBF]/.test(f)) parts.month = byId(id);
				else if(/%[dj]/.test(f)) parts.day = byId(id);
			});
			return name ? attach(name, parts) : null;
		},
		destroyDatePicker: function(name) { if(pickers[name]) { pickers[name].destroy(); delete pickers[name]; } },
		show: function(name) { if(pickers[name]) pickers[name].show(); },
		hide: hide,
		scan: scan,
		setLanguage: function(l) { for(var k in l) if(l.hasOwnProperty(k)) lang[k] = l[k]; },
		language: lang
	};

	function start() {
		scan();
		if(window.MutationObserver) {
			var pending = false;
			new MutationObserver(function() {
				if(pending) return;
				pending = true;
				setTimeout(function() { pending = false; scan(); }, 50);
			}).observe(document.body, { childList: true, subtree: true });
		}
	}
	if(document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
	else start();
})(window, document);
