$j('#{{FIELD}}').prop('readonly', true);
$j('#{{FIELD}}-dd, #{{FIELD}}-mm, #{{FIELD}}').prop('disabled', true).css({ color: '#555', backgroundColor: '#fff' });
