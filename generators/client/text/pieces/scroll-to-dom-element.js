/* scrolls the window at once so that the top of `obj` (moved by `shift` pixels) sits a quarter of the window below its top */
Dravona.scrollToDOMElement = function(obj, shift) {
	var pos = (typeof shift == 'number' && shift) ? shift : 0;
	if(!obj || !obj.offsetParent) return;

	for(var elm = obj; elm; elm = elm.offsetParent) pos += elm.offsetTop;
	window.scrollTo({ left: 0, top: pos - 0.25 * $j(window).height(), behavior: 'instant' });
};

