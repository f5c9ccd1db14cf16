		'input[type=checkbox][id=' + q(fn) + ']',
