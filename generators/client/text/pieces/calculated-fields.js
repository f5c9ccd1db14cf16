/* recalculates the calculated fields of the records shown on the page and shows the new values */
Dravona.calculatedFields = {
	// tables the server reported as having no calculated fields: never asked again on this page
	_tablesWithoutCalculations: [],

	init: function() {
		var cf = Dravona.calculatedFields;
		var table = Dravona.currentTableName();
		if(!table) return false;
		if(!$j('.has-calculated-fields').length) return false;

		var idsOf = function(rows) {
			return rows.map(function() { return $j(this).attr('data-id'); }).get();
		};

		if($j('.table_view').length)
			cf.updateServerSide(table, idsOf($j('.table_view tr[data-id]')));

		var selectedID = Dravona.selectedID();
		if($j('.detail_view').length && selectedID.length)
			cf.updateServerSide(table, [selectedID]);

		Dravona.displayedChildTableNames().forEach(function(childTable) {
			var panels = $j('[id^="panel_' + String(childTable).replace(/["\\]/g, '\\$&') + '-"]');
			cf.updateServerSide(childTable, idsOf(panels.find('tr[data-id]')));
		});
	},

	updateServerSide: function(table, id) {
		var cf = Dravona.calculatedFields;
		if(table === undefined || table === null || !String(table).length) return;
		if(id === undefined || id === null) return;
		if(Array.isArray(id) ? !id.length : !String(id).length) return;
		if(cf._tablesWithoutCalculations.indexOf(table) != -1) return;

		$j.ajax({
			url: 'ajax-update-calculated-fields.php',
			type: 'POST',
			dataType: 'json',
			// the endpoint writes to the database: it takes the page's token against cross-site requests
			data: { table: table, id: id, csrf_token: $j('input[name="csrf_token"]').first().val() },
			success: function(resp) {
				if(!resp || resp.data === undefined || resp.data === null || resp.error === undefined || resp.error === null) return;

				if(String(resp.error).length) {
					var noFields = /no fields to calculate/i.test(resp.error);
					var answeredTable = resp.data.table;
					if(noFields && answeredTable !== undefined && answeredTable !== null && cf._tablesWithoutCalculations.indexOf(answeredTable) == -1)
						cf._tablesWithoutCalculations.push(answeredTable);
					return;
				}

				cf.updateClientSide(resp.data);
			},
			error: function() {
				// the server could not be reached or answered garbage: try again later
				setTimeout(function() { cf.updateServerSide(table, id); }, 20000);
			}
		});
	},

	// writes one answered value (or a list of them, nested) into the page, always as plain text
	updateClientSide: function(data) {
		var cf = Dravona.calculatedFields;
		if(Array.isArray(data)) {
			data.forEach(function(item) { cf.updateClientSide(item); });
			return;
		}

		if(data === undefined || data === null) return;
		if(data.table === undefined || data.table === null) return;
		if(data.field === undefined || data.field === null) return;
		if(data.id === undefined || data.id === null) return;
		if(data.value === undefined) return;

		var value = (data.value === null ? '' : String(data.value));
		var byId = function(id) { return '[id="' + String(id).replace(/["\\]/g, '\\$&') + '"]'; };

		// cells of the table view and the child panels
		var cells = $j(byId(data.table + '-' + data.field + '-' + data.id));
		var links = cells.find('a');
		(links.length ? links : cells).text(value);

		// the detail view, when it shows this record
		var form = $j('.detail_view').filter(function() {
			return $j(this).hasClass('table-' + data.table);
		}).closest('form');
		if(!form.length) return;
		if(String(data.id) !== String(form.find('input[name="SelectedID"]').val())) return;

		// the value the server just stored is the field's drawn value: no change of the person's to save
		var field = form.find(byId(data.field));
		if(field.attr('value') !== undefined) field.val(value).prop('defaultValue', value);
		else field.text(value);
	}
};

