	if(!Dravona.Validation.untouched({{FIELD}}, insertMode) && !Dravona.Validation.value({{FIELD}}, {{RULE}})) errors = true;
