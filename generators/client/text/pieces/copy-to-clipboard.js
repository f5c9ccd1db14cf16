/* puts the text on the clipboard */
Dravona.copyToClipboard = function(text) {
	if(navigator.clipboard) {
		navigator.clipboard.writeText(text);
		return;
	}

	var ta = document.createElement('textarea');
	ta.value = text;
	document.body.appendChild(ta);
	ta.select();
	document.execCommand('copy');
	document.body.removeChild(ta);
};

