		datetime: function(id) {
			if(typeof Dravona.scrollTo == 'function') Dravona.scrollTo(id);
			var field = $j(document.getElementById(id));
			field.focus();
			var addOn = field.next();
			addOn.click();
			addOn.parents('.form-group').addClass('has-error');
		},
