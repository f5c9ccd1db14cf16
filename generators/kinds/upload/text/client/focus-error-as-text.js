		image: Dravona.errorField,
		file: Dravona.errorField,
