/* runs config.action every config.frequency ms (default 1000) until config.condition() holds */
Dravona.repeatUntil = function(config) {
	if(config === undefined || typeof config.action != 'function' || typeof config.condition != 'function') return;
	if(typeof config.frequency != 'number') config.frequency = 1000;

	if(Dravona._repeatUntilIntervals === undefined) Dravona._repeatUntilIntervals = {};
	var id = random_string(20);
	Dravona._repeatUntilIntervals[id] = setInterval(function() {
		if(!config.condition()) {
			config.action();
			return;
		}
		clearInterval(Dravona._repeatUntilIntervals[id]);
	}, config.frequency);
};

