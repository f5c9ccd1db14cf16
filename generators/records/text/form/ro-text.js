$j('#{{FIELD}}').replaceWith(dvStatic("{{FIELD}}", $j('#{{FIELD}}').val()));
