	if(!Dravona.Validation.float({{FIELD}}, {{LOW}}, {{HIGH}}) || !Dravona.Validation.decimal({{FIELD}}, {{DIGITS}}, {{PRECISION}})) errors = true;

