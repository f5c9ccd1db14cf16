	if(!Dravona.Validation.{{CHECK}}({{FIELD}}, {{LOW}}, {{HIGH}})) errors = true;

