/* scrolls the window at once so that the top of `obj` (an element or a jQuery set, whose first element counts; moved by `shift` pixels) sits a quarter of the window below its top */
Dravona.scrollToDOMElement = function(obj, shift) {
	var pos = (typeof shift == 'number' && shift) ? shift : 0;
	if(obj && obj.jquery) obj = obj[0];
	if(!obj || !obj.offsetParent) return;

	for(var elm = obj; elm; elm = elm.offsetParent) pos += elm.offsetTop;
	if(!isFinite(pos)) return;
	window.scrollTo({ left: 0, top: pos - 0.25 * $j(window).height(), behavior: 'instant' });
};
