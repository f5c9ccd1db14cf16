/*
 * Tooltips of the administration area.
 *
 *   stm(tip, style)  shows tip ([title, body]) in style (the 25 values described in toolTipData.js)
 *                    beside the mouse pointer, in the page's layer with the id "TipLayer"
 *   htm()            hides it again
 *   applyCssFilter() called once after the tips are defined; transitions are not used
 *
 * Titles and bodies are the administrator's own texts written into toolTipData.js by the
 * generator, so they are shown as HTML.
 */
var FiltersEnabled = (typeof FiltersEnabled === 'undefined') ? 0 : FiltersEnabled;

(function(window, document) {
	'use strict';

	var tipLayer = null, visible = false, offsetX = 10, offsetY = 10, pointer = { x: 0, y: 0 };

	function layer() {
		if(!tipLayer || !document.body.contains(tipLayer)) {
			tipLayer = document.getElementById('TipLayer');
			if(!tipLayer) {
				tipLayer = document.createElement('div');
				tipLayer.id = 'TipLayer';
				tipLayer.style.cssText = 'visibility:hidden;position:absolute;z-index:1000;top:-100px';
				document.body.appendChild(tipLayer);
			}
		}
		return tipLayer;
	}

	function cssValue(v) { return String(v == null ? '' : v).replace(/[;{}<>"]/g, ''); }
	function sizeOf(v) {
		if(v === '' || v == null) return '';
		// font sizes 1 to 7 of the old font element, or any CSS length
		var steps = { 1: '10px', 2: '13px', 3: '15px', 4: '18px', 5: '24px', 6: '32px', 7: '48px' };
		return steps[String(v)] || cssValue(v);
	}

	function place() {
		var el = layer();
		var w = el.offsetWidth, h = el.offsetHeight;
		var vw = window.innerWidth, vh = window.innerHeight;
		var sx = window.pageXOffset, sy = window.pageYOffset;
		var x = pointer.x + offsetX, y = pointer.y + offsetY;
		if(x + w > sx + vw - 5) x = Math.max(sx + 5, pointer.x - offsetX - w);
		if(y + h > sy + vh - 5) y = Math.max(sy + 5, pointer.y - offsetY - h);
		el.style.left = x + 'px';
		el.style.top = y + 'px';
	}

	document.addEventListener('mousemove', function(e) {
		pointer.x = e.pageX; pointer.y = e.pageY;
		if(visible) place();
	});

	window.stm = function(tip, style) {
		if(!tip) return;
		style = style || [];
		var title = tip[0] || '', body = tip[1] || '';
		var s = {
			titleColor: cssValue(style[0]) || 'white', textColor: cssValue(style[1]) || '#000',
			titleBg: cssValue(style[2]) || '#000099', textBg: cssValue(style[3]) || '#fff',
			titleBgImg: cssValue(style[4]), textBgImg: cssValue(style[5]),
			titleAlign: cssValue(style[6]) || 'left', textAlign: cssValue(style[7]) || 'left',
			titleFont: cssValue(style[8]), textFont: cssValue(style[9]),
			titleSize: sizeOf(style[12]), textSize: sizeOf(style[13]),
			width: parseInt(style[14], 10) || 300, height: parseInt(style[15], 10) || 0,
			border: parseInt(style[16], 10) || 0, pad: parseInt(style[17], 10) || 0,
			opacity: Math.max(0, Math.min(100, parseInt(style[22], 10) || 0)),
			shadow: cssValue(style[24])
		};
		offsetX = parseInt(style[18], 10) || 10;
		offsetY = parseInt(style[19], 10) || 10;

		var html = '<div style="border:' + s.border + 'px solid ' + s.titleBg + ';width:' + s.width + 'px;'
			+ (s.height ? 'min-height:' + s.height + 'px;' : '')
			+ (s.shadow ? 'box-shadow:3px 3px 6px ' + s.shadow + ';' : 'box-shadow:2px 2px 6px rgba(0,0,0,.3);')
			+ (s.opacity ? 'opacity:' + (1 - s.opacity / 100) + ';' : '') + '">';
		if(title !== '') {
			html += '<div style="color:' + s.titleColor + ';background-color:' + s.titleBg + ';'
				+ (s.titleBgImg ? 'background-image:url(' + s.titleBgImg + ');' : '')
				+ 'text-align:' + s.titleAlign + ';font-weight:bold;padding:' + s.pad + 'px;'
				+ (s.titleFont ? 'font-family:' + s.titleFont + ';' : '') + (s.titleSize ? 'font-size:' + s.titleSize + ';' : '')
				+ '">' + title + '</div>';
		}
		html += '<div style="color:' + s.textColor + ';background-color:' + s.textBg + ';'
			+ (s.textBgImg ? 'background-image:url(' + s.textBgImg + ');' : '')
			+ 'text-align:' + s.textAlign + ';padding:' + (s.pad + 2) + 'px;'
			+ (s.textFont ? 'font-family:' + s.textFont + ';' : '') + (s.textSize ? 'font-size:' + s.textSize + ';' : '')
			+ '">' + body + '</div></div>';

		var el = layer();
		el.innerHTML = html;
		el.style.position = 'absolute';
		el.style.zIndex = 1000;
		visible = true;
		place();
		el.style.visibility = 'visible';
	};

	window.htm = function() {
		visible = false;
		var el = layer();
		el.style.visibility = 'hidden';
		el.innerHTML = '';
	};

	window.applyCssFilter = function() { /* no transitions: nothing to prepare */ };
})(window, document);
