/* true when the page is shown inside another page */
Dravona.isEmbedded = function() {
	if(new URLSearchParams(location.search).get('Embedded') === '1') return true;
	return $j('input[name=Embedded]').first().val() === '1';
};

