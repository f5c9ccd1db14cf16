		image: function(id) {
			var input = document.getElementById(id);
			var chosen = input && input.files && input.files.length > 0;
			var preview = $j(document.getElementById(id + '-image')).attr('src') || '';
			return !chosen && preview.indexOf('blank.gif') != -1;
		},
		file: function(id) {
			var input = document.getElementById(id);
			var chosen = input && input.files && input.files.length > 0;
			return !chosen && !$j(document.getElementById(id + '-link')).is(':visible');
		},
