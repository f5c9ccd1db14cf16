		/* saved value for {{FIELD}} */
		cache.addCheck(function(u, d) {
			if(u != 'ajax_combo.php') return false;
			if(d.t == tn && d.f == '{{FIELD}}' && d.id == data.{{FIELD}}.id{{FILTERERS}})
				return { results: [ data.{{FIELD}} ], more: false, elapsed: 0.01 };
			return false;
		});

