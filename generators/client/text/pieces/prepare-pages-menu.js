/*
 * The entries of a table view's page menu, as { value, text, selected }: every page when there are
 * few, otherwise a first block, a window around the current page and a last block, each gap shown by
 * an entry " ... " that opens the page just before the block that follows it.
 * Page indices count from 0; an entry shows its index + 1.
 */
Dravona._pagesMenuEntries = (lastPage, currentPage, lump) => {
	var entries = [];
	lastPage = Math.floor(Number(lastPage));
	currentPage = Math.floor(Number(currentPage));
	lump = Math.floor(Number(lump));
	if(!(lastPage >= 0)) return entries;

	var addRange = (from, to) => {
		if(from > to) return;

		var gap = -1;
		if(from > 0 && entries[entries.length - 1].text != from) {
			gap = entries.length;
			from--;
		}
		for(var i = from; i <= to; i++)
			entries.push({ value: i, text: String(i + 1), selected: i == currentPage });
		if(gap >= 0) entries[gap].text = ' ... ';
	};

	// without a usable block size every page is listed
	if(!(lump >= 1) || lastPage <= 3 * lump) {
		addRange(0, lastPage);
		return entries;
	}

	var h = Math.floor(lump / 2);
	addRange(0, lump - 1);
	if(currentPage < lump) addRange(lump, currentPage + h);
	if(currentPage >= lump && currentPage < lastPage - lump)
		addRange(Math.max(currentPage - h, lump), Math.min(currentPage + h, lastPage - lump - 1));
	if(currentPage >= lastPage - lump) addRange(currentPage - h, lastPage - lump - 1);
	addRange(lastPage - lump, lastPage);

	return entries;
};

/* fills the page menu `pagesMenuId` of a table view; choosing an entry opens that page */
Dravona.preparePagesMenu = (recordsPerPage, pagesMenuId, lastPage, currentPage, lump) => {
	var menu = $j(document.getElementById(pagesMenuId));

	menu.empty().off('change').on('change', function() {
		var form = menu.closest('form');
		form.attr('novalidate', 'novalidate');
		form.find('input[name=NoDV]').val(1);
		form.find('input[name=FirstRecord]').val(parseInt(menu.val()) * recordsPerPage + 1);
		form.trigger('submit');
	});

	Dravona._pagesMenuEntries(lastPage, currentPage, lump).forEach((entry) => {
		menu.append(
			$j('<option></option>')
				.attr('value', entry.value)
				.text(entry.text)
				.prop('selected', entry.selected)
		);
	});
};

