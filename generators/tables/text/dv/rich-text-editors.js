			Dravona.once({
				condition: function() { return bkLib != undefined; },
				action: function() {
					// {{EDITORS}}
				}
			});
