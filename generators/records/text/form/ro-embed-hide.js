$j('#{{FIELD}}, #{{FIELD}}-edit-link').hide();
