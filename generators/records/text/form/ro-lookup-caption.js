$j('#{{FIELD}}_caption').prop('disabled', true).css({ color: '#555', backgroundColor: 'white' });
