		checkbox: function(id) {
			return !$j(document.getElementById(id)).prop('checked');
		},
