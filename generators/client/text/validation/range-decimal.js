	if(!Dravona.Validation.decimal({{FIELD}}, {{DIGITS}}, {{PRECISION}}) || !Dravona.Validation.float({{FIELD}}, {{LOW}}, {{HIGH}})) errors = true;

