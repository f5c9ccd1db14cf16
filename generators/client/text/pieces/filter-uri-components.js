/* the query parameters of one filter condition as table view links carry them; '' when a number is out of range */
Dravona.filterURIComponents = function(filterIndex, andOr, fieldIndex, operator, value) {
	var operators = [
		'equal-to', 'not-equal-to', 'greater-than', 'greater-than-or-equal-to', 'less-than',
		'less-than-or-equal-to', 'like', 'not-like', 'is-empty', 'is-not-empty'
	];

	filterIndex = parseInt(filterIndex);
	if(isNaN(filterIndex) || filterIndex < 1 || filterIndex > 60) return '';

	andOr = String(andOr).toLowerCase() == 'or' ? 'or' : 'and';

	fieldIndex = parseInt(fieldIndex);
	if(isNaN(fieldIndex) || fieldIndex < 1 || fieldIndex > 1000) return '';

	if(operators.indexOf(operator) == -1) operator = 'like';
	if(value === undefined || value === null) value = '';

	var name = function(param) { return encodeURIComponent(param + '[' + filterIndex + ']'); };
	return [
		name('FilterAnd') + '=' + andOr,
		name('FilterField') + '=' + fieldIndex,
		name('FilterOperator') + '=' + operator,
		name('FilterValue') + '=' + encodeURIComponent(value)
	].join('&');
};

