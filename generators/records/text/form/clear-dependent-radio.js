$j('input[name="{{FIELD}}"]').prop('checked', false);
