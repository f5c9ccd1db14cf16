/* the toggle that folds the detail-view form away: hidden while no child-table button shows, captioned by the form's state */
Dravona.handleToggleDV = () => {
	if(Dravona._handleToggleDVApplied !== undefined) return;
	Dravona._handleToggleDVApplied = true;

	var toggles = $j('.dv-form-toggle');
	if(!toggles.length) return;

	var timer = setInterval(() => {
		// the child-table buttons are judged once they show: the form waits hidden while its lookups load
		if(!toggles.parent().is(':visible')) return;
		if(toggles.parent().find('a.btn:visible').not('.dv-form-toggle').length) return;

		toggles.addClass('hidden');
		$j('.dv-form-top-border').addClass('hidden');
		clearInterval(timer);
	}, 100);

	// bound on the toggles themselves, so this runs before the collapse plugin changes their state
	toggles.on('click', function() {
		var toggle = $j(this);
		var text = Dravona.Translate._map[toggle.hasClass('collapsed') ? 'Hide DV' : 'Show DV'];
		if(text === undefined || text === null) text = '';

		toggle.attr('title', text);
		toggle.find('span[data-translate]').text(text);
	});
};

