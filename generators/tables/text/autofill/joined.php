$autofill_joined({{FIRST}}, {{SEPARATOR}}, {{SECOND}})
