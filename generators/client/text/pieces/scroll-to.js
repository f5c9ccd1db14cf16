/* scrolls the window to the element of the id `id`, or with `useName` to the elements named `id`; a hidden element is replaced by its parent */
Dravona.scrollTo = function(id, useName) {
	var elms = useName ? $j(document.getElementsByName(id)) : $j(document.getElementById(id));
	if(elms.length && elms.filter(':hidden').length) elms = elms.parent();
	Dravona.scrollToDOMElement(elms[0]);
};

