/* on extra-small screens the table title moves from the page header into the navigation bar */
Dravona.promoteTableTitle = () => {
	if(!screen_size('xs')) return;

	var title = $j('.page-header a.table-title');
	if(!title.length) return;

	var subBrand = $j('.navbar-sub-brand');
	if(!subBrand.length) return;

	// promoted before, or filled by other code
	if(subBrand.text().trim() !== '') return;

	subBrand.empty().append(title.first().contents().clone());
	title.addClass('hidden');
	subBrand.attr('href', title.first().attr('href'));
	subBrand.add('.navbar-sub-brand-separator').removeClass('hidden');
};

