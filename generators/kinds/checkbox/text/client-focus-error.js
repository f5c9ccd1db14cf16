		checkbox: Dravona.errorField,
