/* the plain text of a markup text */
Dravona.sanitizeString = function(str) {
	// an inert document: the markup neither loads resources nor runs handlers while it is read
	var div = new DOMParser().parseFromString('<div></div>', 'text/html').body.firstChild;
	div.innerHTML = (str === undefined || str === null) ? '' : str;
	return div.textContent || div.innerText || '';
};

