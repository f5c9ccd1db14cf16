$j('input[type=hidden][name="{{FIELD}}"]').val('');
