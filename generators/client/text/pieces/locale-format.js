/* a number text in the separators of the locale (default: the browser's); formatted or non-number texts come back unchanged */
Dravona.localeFormat = function(num, isInt, locale) {
	var text = (num === undefined || num === null) ? '' : num.toString();
	if(!/\d/.test(text)) return text;

	isInt = (isInt === true);
	if(locale === undefined) locale = navigator.language;

	var formatter = new Intl.NumberFormat(locale);
	var digits = /[\d\u0660-\u0669\u0966-\u096F\u09E6-\u09EF\u0BE6-\u0BEF\u0E50-\u0E59\u1040-\u1049\u17E0-\u17E9]/g;
	var decimalSep = formatter.format(1.1).replace(digits, '');
	var thousandsSep = formatter.format(11111).replace(digits, '');
	var notANumber = formatter.format(NaN);

	// as many decimals as the text holds: a limit of 99,999,999.9999 is no 100,000,000
	var written = /^[-+]?\d*\.(\d+)$/.exec(text);
	var decimals = written ? Math.min(written[1].length, 20) : 0;
	if(decimals > 3) formatter = new Intl.NumberFormat(locale, { maximumFractionDigits: decimals });

	if(!isInt && text.indexOf(decimalSep) < 0) {
		var formatted = formatter.format(text);
		return formatted === notANumber ? text : formatted;
	}

	if(thousandsSep.length && text.indexOf(thousandsSep) >= 0) return text;

	// only a plain number is reformatted: a text with a currency sign or a unit stays as it is
	var plain = text.replace(decimalSep, '.');
	if(!/^[-+]?(\d+\.?\d*|\.\d+)$/.test(plain)) return text;
	return formatter.format(parseFloat(plain));
};

