	feature(Dravona, 'handleClearingDates');
