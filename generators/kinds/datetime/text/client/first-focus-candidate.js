		'select[id=' + q(fn + '-{{PART}}') + ']',
