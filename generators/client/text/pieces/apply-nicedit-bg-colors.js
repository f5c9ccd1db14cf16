/* rich-text elements get back the background colour that the server moved into data attributes */
Dravona.applyNiceditBgColors = function() {
	$j('.nicedit-bg').each(function() {
		var elm = $j(this);
		if(elm.hasClass('nicedit-bg-applied')) return;

		elm.addClass('nicedit-bg-applied');
		var rgb = [elm.attr('data-nicedit_r'), elm.attr('data-nicedit_g'), elm.attr('data-nicedit_b')];
		elm.css('background-color', 'rgb(' + rgb.join(',') + ')');
	});
};

