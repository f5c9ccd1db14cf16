/* runs config.action once config.condition() holds, checking every 50 ms; gives up after config.timeout ms (0: never) */
Dravona.once = function(config) {
	if(config === undefined || typeof config.condition != 'function' || typeof config.action != 'function') return;
	if(config.timeout === undefined) config.timeout = 0;
	if(config.doActionOnTimeout === undefined) config.doActionOnTimeout = false;

	if(Dravona._onceIntervals === undefined) Dravona._onceIntervals = {};
	var id = random_string(20);
	var stop = function() {
		clearInterval(Dravona._onceIntervals[id].callback);
		delete Dravona._onceIntervals[id];
	};

	Dravona._onceIntervals[id] = {
		callback: setInterval(function() {
			if(config.timeout > 0 && Dravona.unixTimestamp().msec - Dravona._onceIntervals[id].started > config.timeout) {
				stop();
				if(config.doActionOnTimeout) config.action();
				return;
			}

			if(!config.condition()) return;

			config.action();
			stop();
		}, 50),
		started: Dravona.unixTimestamp().msec
	};
};

