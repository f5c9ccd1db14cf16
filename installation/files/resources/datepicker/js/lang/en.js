// English texts of the date picker (the built-in default); other languages follow this form.
if(window.datePickerController) datePickerController.setLanguage({
	months: ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'],
	days: ['Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa', 'Su'],
	previous: 'Previous month', next: 'Next month', today: 'Today', close: 'Close', open: 'Show calendar',
	firstDay: 0
});
