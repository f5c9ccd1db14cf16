/* decodes the character references of a text; tags stay as they are */
Dravona.htmlEntitiesToText = function(html) {
	var ta = document.createElement('textarea');
	ta.innerHTML = html;
	return ta.value;
};

