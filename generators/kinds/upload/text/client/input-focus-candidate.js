		'input[type=file][id=' + q(fn) + ']',
