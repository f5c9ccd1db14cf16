			'{{FIELD}}',
