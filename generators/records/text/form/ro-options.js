$j('#{{FIELD}}').replaceWith(dvStatic("{{FIELD}}", [].concat($j('#{{FIELD}}').val() || []).join(', '))); $j('#{{FIELD}}-multi-selection-help').hide();
