/* on extra-small screens the detail view loses its panel frame */
Dravona.noDVPanel = () => {
	if(!screen_size('xs')) return;

	var panel = $j('.detail_view > .panel').first();
	if(!panel.length) return;

	['panel-heading', 'panel-title', 'panel-body'].forEach((cls) => {
		panel.find('.' + cls).removeClass(cls).addClass('xs-' + cls);
	});
	panel.removeClass('panel panel-default').addClass('xs-panel');
};

