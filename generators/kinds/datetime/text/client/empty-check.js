		date: function(id) {
			var value = function(elmId) {
				var val = $j(document.getElementById(elmId)).val();
				return val === undefined || val === null ? '' : String(val);
			};
			return !value(id).length || !value(id + '-mm').length || !value(id + '-dd').length;
		},
		datetime: function(id) {
			return !Dravona.Validation._value(id).length;
		},
