	if(!Dravona.Validation.value({{FIELD}}, {{RULE}})) errors = true;
