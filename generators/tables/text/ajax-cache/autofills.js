		/* saved value for {{FIELD}} autofills */
		cache.addCheck(function(u, d) {
			if(u != tn + '_autofill.php') return false;

			for(var rnd in d) if(rnd.match(/^rnd/)) break;

			if(d.mfk == '{{FIELD}}' && d.id == data.{{FIELD}}.id) {
				// {{FILLS}}
				return true;
			}

			return false;
		});

