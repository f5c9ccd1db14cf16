/*
 * The example's own code for the detail view of an order line (the application loads
 * hooks/order_details-dv.js there when it exists; no generation writes or changes it).
 *
 * Choosing a product fills the line's unit price with the product's price as it is now; the person
 * may change it before saving. The line keeps the price it was saved with, whatever the product
 * costs later. The price is read from the product's own page, so a member who may not see the
 * product types the price herself.
 */
$j(function() {
	var price = $j('#unit_price');
	if(!price.length || price.prop('readonly') || price.prop('disabled')) return;

	var asked = 0;
	// select2 tells a choice by `added`; the lookup's own set-up of a stored line changes nothing
	$j(document).on('change', '[id^=product-container]', function(e) {
		if(!e.added || e.added.id === undefined || e.added.id === '' || !$j('#unit_price').length) return;

		var round = ++asked;
		$j.ajax({ url: 'products_view.php', data: { SelectedID: e.added.id }, dataType: 'html' }).done(function(page) {
			// only the answer to the latest choice counts
			if(round !== asked) return;
			var doc = new DOMParser().parseFromString(page, 'text/html');
			var shown = doc.querySelector('#unit_price');
			var value = shown ? String(shown.value !== undefined ? shown.value : shown.textContent) : '';
			// as the column holds it: digits and a point before the decimals
			value = value.replace(/[^0-9.\-]/g, '');
			if(!/^-?(\d+\.?\d*|\.\d+)$/.test(value)) return;
			// a value set by a script: the save of a stored line writes it
			if(Dravona.editedFields && Dravona.editedFields.mark) Dravona.editedFields.mark('unit_price');
			$j('#unit_price').val(value).trigger('change');
		});
	});
});
