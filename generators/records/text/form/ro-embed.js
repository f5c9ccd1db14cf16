$j('#{{FIELD}}').replaceWith('');
