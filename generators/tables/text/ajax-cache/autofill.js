				$j('#{{FIELD}}' + d[rnd]).html(data.{{FIELD}});
