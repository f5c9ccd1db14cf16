$j('#{{FIELD}}').prop('disabled', true).css({ color: '#555', backgroundColor: '#fff' });
