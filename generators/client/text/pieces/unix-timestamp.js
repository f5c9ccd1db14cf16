/* the current time since the Unix epoch: { msec, sec } */
Dravona.unixTimestamp = function() {
	return {
		msec: parseInt(moment().format('x')),
		sec: parseInt(moment().format('X'))
	};
};

