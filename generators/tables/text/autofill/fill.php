			$autofill_fill({{FIELD}}, {{HTML}});
