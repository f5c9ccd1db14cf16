$autofill_value($row, {{FIELD}})
