				$autofill_fill({{FIELD}}, '&nbsp;');
