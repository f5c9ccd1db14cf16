		date: Dravona.errorField,
