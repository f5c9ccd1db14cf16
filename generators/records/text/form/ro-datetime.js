$j('#{{FIELD}}').parents('.input-group').replaceWith(dvStatic("{{FIELD}}", $j('#{{FIELD}}').val()));
