/* the primary key of the record shown in the detail view, or an empty text */
Dravona.selectedID = function() {
	var id = $j('input[name=SelectedID]').first().val();
	return (id === undefined || id === null) ? '' : id;
};

