/* the detail-view column layout stored for the page's table and view; `val`, unless undefined, is stored first */
Dravona.storedLayout = (val) => {
	var table = Dravona.currentTableName();
	if(!table) return null;

	var key = table + '.' + $j('[name=current_view]').val() + '.layout';
	if(val !== undefined) Dravona.localStorage.setItem(key, val);
	return Dravona.localStorage.getItem(key);
};

/* the toolbar above a detail-view form that spreads its rows over one, two or three columns */
Dravona.renderDVLayoutToolbar = () => {
	if($j('.detail_view-layout').length) return;
	if(!$j('.detail_view').length) return;

	var form = $j('fieldset.form-horizontal').first();
	if(form.children('div').length < 3) return;

	var toolbar = $j('<div class="detail_view-layout hidden-print"></div>');
	['single', 'double', 'triple'].forEach((n) => {
		toolbar.append(
			$j('<a href="#"></a>')
				.addClass('switch-to-' + n + '-column-layout')
				.append($j('<img>').attr('src', Dravona.config.url + 'resources/images/' + n + '-column-layout.png'))
		);
	});
	toolbar.insertBefore(form);

	var stored = Dravona.storedLayout(), width = window.innerWidth;
	if(stored == 'double-column-layout' && width >= 900) Dravona.applyDoubleColumnLayout();
	else if(stored == 'triple-column-layout' && width >= 1550) Dravona.applyTripleColumnLayout();

	toolbar.on('click', 'a', function(e) {
		e.preventDefault();
		var link = $j(this);
		if(link.hasClass('switch-to-single-column-layout')) Dravona.applySingleColumnLayout();
		else if(link.hasClass('switch-to-double-column-layout')) Dravona.applyDoubleColumnLayout();
		else if(link.hasClass('switch-to-triple-column-layout')) Dravona.applyTripleColumnLayout();
	});
};

/* all rows back in the first fieldset */
Dravona.applySingleColumnLayout = () => {
	var fieldsets = $j('fieldset.form-horizontal'), first = fieldsets.first(), others = fieldsets.slice(1);

	others.each(function() {
		first.append($j(this).children('div'));
	});
	others.remove();
	first.removeClass('double-column-layout triple-column-layout');
	Dravona.storedLayout('single-column-layout');
};

/* rows per column when n rows are spread over `columns` columns: a share rounded up for each, the last column taking the rest */
Dravona._rowsPerColumn = (n, columns) => {
	var share = Math.ceil(n / columns), counts = [];
	for(var i = 0; i < columns; i++) counts.push(Math.max(0, Math.min(share, n - i * share)));
	return counts;
};

/* spreads the rows of the first fieldset over `count` column fieldsets of the class `layout`, from one column or from `otherLayout` */
Dravona._applyColumnLayout = (count, layout, otherLayout) => {
	var first = $j('fieldset.form-horizontal').first();
	if(first.hasClass(layout)) return;
	if(first.hasClass(otherLayout)) Dravona.applySingleColumnLayout();

	first = $j('fieldset.form-horizontal').first();
	var columns = first;
	for(var i = 1; i < count; i++) {
		var column = $j('<fieldset></fieldset>');
		columns.last().after(column);
		columns = columns.add(column);
	}
	columns.addClass('form-horizontal ' + layout);

	// rows keep their order, read column by column
	var rows = first.children('div'), counts = Dravona._rowsPerColumn(rows.length, count);
	for(var c = 1, start = counts[0]; c < count; start += counts[c], c++)
		columns.eq(c).append(rows.slice(start, start + counts[c]));

	Dravona.storedLayout(layout);
};

/* rows in two columns: the first half (rounded up), then the rest */
Dravona.applyDoubleColumnLayout = () => Dravona._applyColumnLayout(2, 'double-column-layout', 'triple-column-layout');

/* rows in three columns of a third each (rounded up), the last one taking the rest */
Dravona.applyTripleColumnLayout = () => Dravona._applyColumnLayout(3, 'triple-column-layout', 'double-column-layout');

