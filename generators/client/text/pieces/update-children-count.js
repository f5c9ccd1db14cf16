/*
 * Shows the number of child records of each record of the table view and keeps it current:
 * every 10 s, every minute after a slow cycle, and with growing pauses while requests fail.
 * scheduleNextCall (default true): false runs one cycle only (the refresh buttons).
 */
Dravona.updateChildrenCount = function(scheduleNextCall) {
	if(scheduleNextCall === undefined) scheduleNextCall = true;

	var countElements = $j('.children-count');
	if(!countElements.length) return;

	if(Dravona._childrenCount === undefined || Dravona._childrenCount === null) Dravona._childrenCount = {};
	// the cycle whose answer each shown count comes from (see the answers below)
	if(!Dravona._childrenCountAnsweredBy) Dravona._childrenCountAnsweredBy = {};

	var later = function(ms) {
		setTimeout(function() { Dravona.updateChildrenCount(); }, ms);
	};

	/*
	 * A click on a refresh button that a running cycle keeps disabled gets no click event, but its
	 * press and release still reach the button: the refresh is held and runs when the cycle ends,
	 * so that the counts follow it (the running cycle may have counted before the change).
	 */
	if(!Dravona._childrenCountClicksHeld) {
		Dravona._childrenCountClicksHeld = true;
		var pressed = null;
		var refreshButton = function(target) { return $j(target).closest('.update-children-count').get(0) || null; };
		document.addEventListener('pointerdown', function(e) { pressed = refreshButton(e.target); }, true);
		document.addEventListener('pointerup', function(e) {
			var button = refreshButton(e.target), wasPressed = pressed;
			pressed = null;
			if(button && button === wasPressed && button.disabled && Dravona._childrenCountCycles > 0) Dravona._childrenCountRefreshHeld = true;
		}, true);
	}

	// counts that take no space (a hidden tab, a folded view): look again in a second
	var visible = countElements.filter(function() { return this.getClientRects().length > 0; });
	if(!visible.length && scheduleNextCall) {
		later(1000);
		return;
	}

	// the printable table view: only the numbers, without links
	if(typeof Dravona.currentViewIs == 'function' && Dravona.currentViewIs('TVP') && !Dravona._childRecordsInfoAdaptedToTVP) {
		$j('.child-records-info').not('th').html('<div class="text-right children-count"></div>');
		Dravona._childRecordsInfoAdaptedToTVP = true;
		countElements = $j('.children-count');
	}

	// child table -> lookup field -> record IDs, in page order
	var requests = {}, order = [];
	countElements.each(function() {
		var info = $j(this).closest('.child-records-info');
		var table = info.attr('data-table'), lookupField = info.attr('data-lookup-field'), id = info.attr('data-id');
		if(!table || !lookupField || !id || id === '0') return;

		var key = JSON.stringify([table, lookupField]);
		if(!requests[key]) {
			requests[key] = { table: table, lookupField: lookupField, ids: [] };
			order.push(key);
		}
		requests[key].ids.push(id);
	});
	if(!order.length) return;

	var buttons = $j('.update-children-count');
	buttons.prop('disabled', true);
	Dravona._childrenCountCycles = (Dravona._childrenCountCycles || 0) + 1;
	var cycle = Dravona._childrenCountLastCycle = (Dravona._childrenCountLastCycle || 0) + 1;

	var started = Dravona.unixTimestamp().msec;
	var url = String(Dravona.config.url).replace(/\/$/, '') + '/parent-children.php';
	var pending = order.length, failed = false, changed = false;

	var requestDone = function() {
		if(--pending > 0) return;

		Dravona._childrenCountCycles--;
		if(changed) $j(document).trigger('childrenCountChanged');
		buttons.prop('disabled', false);
		if(Dravona._childrenCountRefreshHeld && !Dravona._childrenCountCycles) {
			Dravona._childrenCountRefreshHeld = false;
			Dravona.updateChildrenCount(false);
		}
		if(!scheduleNextCall) return;

		if(failed) {
			// keep polling, waiting longer after every failed cycle in a row (up to ten minutes)
			Dravona._childrenCountFailures = (Dravona._childrenCountFailures || 0) + 1;
			later(Math.min(60000 * Math.pow(2, Dravona._childrenCountFailures - 1), 600000));
			return;
		}

		Dravona._childrenCountFailures = 0;
		later(Dravona.unixTimestamp().msec - started > 2000 ? 60000 : 10000);
	};

	order.forEach(function(key) {
		var request = requests[key];
		var containers = $j('.child-records-info').filter(function() {
			var info = $j(this);
			return info.attr('data-table') === request.table && info.attr('data-lookup-field') === request.lookupField;
		});

		$j.ajax({
			url: url,
			type: 'POST',
			dataType: 'json',
			data: { ChildTable: request.table, ChildLookupField: request.lookupField, 'IDs[]': request.ids, Operation: 'get-count' },
			success: function(resp) {
				if(!resp || resp.status != 'success' || !resp.data || !resp.data.counts) return;

				var branch = function(tree) {
					if(!tree[request.table]) tree[request.table] = {};
					if(!tree[request.table][request.lookupField]) tree[request.table][request.lookupField] = {};
					return tree[request.table][request.lookupField];
				};
				var remembered = branch(Dravona._childrenCount), answeredBy = branch(Dravona._childrenCountAnsweredBy);

				Object.keys(resp.data.counts).forEach(function(id) {
					var count = resp.data.counts[id];
					var elements = containers
						.filter(function() { return $j(this).attr('data-id') === id; })
						.find('.children-count');
					if(!elements.length) return;

					/*
					 * Cycles can overlap (the polling's and a refresh's), and the server may answer them
					 * in any order: an answer of a cycle older than the one that set the shown count was
					 * counted earlier and is left out.
					 */
					if(Object.prototype.hasOwnProperty.call(answeredBy, id) && answeredBy[id] > cycle) return;
					answeredBy[id] = cycle;

					if(!Object.prototype.hasOwnProperty.call(remembered, id) || remembered[id] !== count) {
						changed = true;
						elements.text(count).addClass('bg-warning');
						setTimeout(function() { elements.removeClass('bg-warning'); }, 1000);
					}
					remembered[id] = count;
				});
			},
			error: function() {
				failed = true;
			},
			complete: requestDone
		});
	});
};

