/*
 * defines the class `className` with the computed values of `sourceElmProps` of an element of the
 * classes `sourceElmClass` (so it follows the theme), followed by `additionalCSSProps`
 */
Dravona.createCSSClass = (className, sourceElmClass, sourceElmProps = [], additionalCSSProps = {}) => {
	var classes = String(sourceElmClass).split(' ').filter((c) => c.length > 0);
	var probe = $j('<div class="hidden"></div>').addClass(classes.join(' ')).appendTo('body');
	var computed = window.getComputedStyle(probe[0]);

	var rule = '.' + className + ' {';
	sourceElmProps.forEach((prop) => {
		rule += prop + ': ' + computed.getPropertyValue(prop) + '; ';
	});
	Object.keys(additionalCSSProps).forEach((prop) => {
		rule += prop + ': ' + additionalCSSProps[prop] + '; ';
	});
	rule += '}';

	$j('<style></style>').text(rule).appendTo('head');
	probe.remove();
};

