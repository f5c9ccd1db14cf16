/*
 * Scrolls the table view sideways by whole columns:
 * Dravona.TVScroll().more() to scroll one column more,
 * Dravona.TVScroll().less() to scroll one column less
 */
Dravona.TVScroll = function() {

	/**
	 * @param n number of columns
	 * @return the total outer width of the first n visible header cells
	 */
	var _TVColsWidth = function(n) {
		if(typeof n != 'number' || isNaN(n) || n < 1) return 0;

		var width = 0;
		var cells = $j('.table_view .table th:visible');
		for(var i = 0; i < n && i < cells.length; i++) width += cells.eq(i).outerWidth();
		return width;
	};

	/**
	 * shows the column scroll buttons only when the table is wider than its container
	 */
	var toggle_tv_scroll_tools = function() {
		var groups = $j('.tv-scroll').parents('.btn-group');
		if($j('.table_view .table-responsive').width() >= $j('.table_view .table-responsive .table').width())
			groups.hide();
		else
			groups.show();
	};

	/**
	 * counts the visible columns, and detects the page's scroll convention once
	 */
	var _TVScrollSetup = function() {
		if(Dravona._TVColsScrolled === undefined) Dravona._TVColsScrolled = 0;
		Dravona._TVColsCount = $j('.table_view .table th:visible').length;

		if(Dravona._ScrollType !== undefined) return;

		Dravona._ScrollType = 'LTR:0:100:0';
		if($j('.container.theme-rtl, .container-fluid.theme-rtl').length) {
			// a box of a fixed width inside a narrower one: whole pixels of scrolling whatever the fonts
			var probe = $j('<div dir="rtl" style="width: 10px; height: 1px; position: absolute; top: -1000px; overflow: hidden"><div style="width: 30px; height: 1px"></div></div>').appendTo('body');
			if(probe.scrollLeft() > 0) {
				// starts at the far end and counts down to 0
				Dravona._ScrollType = 'RTL:0:100:70';
			} else {
				probe.scrollLeft(-10);
				// starts at 0 and counts down into negative values, else starts at 0 and counts up
				Dravona._ScrollType = (probe.scrollLeft() < 0 ? 'RTL:-100:0:0' : 'RTL:100:0:0');
			}
			probe.remove();
		}

		$j(window).resize(toggle_tv_scroll_tools);
		toggle_tv_scroll_tools();
	};

	var _TVScroll = function() {
		var cw = _TVColsWidth(Dravona._TVColsScrolled);
		var container = $j('.table_view .table-responsive');
		var offset;

		switch(Dravona._ScrollType) {
			case 'RTL:-100:0:0':
				offset = 1 - cw;
				break;
			case 'RTL:0:100:70':
				offset = container.find('.table').width() - container.width() - cw + 1;
				break;
			default:
				offset = cw - 1;
		}

		container.scrollLeft(offset);
	};

	_TVScrollSetup();

	return {
		/**
		 * scrolls one column more
		 */
		more: function() {
			if(Dravona._TVColsScrolled >= Dravona._TVColsCount) return;
			Dravona._TVColsScrolled++;
			_TVScroll();
		},

		/**
		 * scrolls one column less
		 */
		less: function() {
			if(Dravona._TVColsScrolled <= 0) return;
			Dravona._TVColsScrolled--;
			_TVScroll();
		},

		/**
		 * scrolls back to the start and counts the columns again
		 */
		reset: function() {
			if(Dravona._ScrollType === undefined) return;

			Dravona._TVColsScrolled = undefined;
			var container = $j('.table_view .table-responsive');
			if(Dravona._ScrollType == 'RTL:0:100:70')
				container.scrollLeft(container.find('.table').width() - container.width() + 10);
			else
				container.scrollLeft(0);

			_TVScrollSetup();
		}
	};
};

