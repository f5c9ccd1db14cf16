	feature(Dravona, 'addTimeFieldQuickActions');
