$j('#{{FIELD}}').val()
