$j('#{{FIELD}}').prop('disabled', true);
