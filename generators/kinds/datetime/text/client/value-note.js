		if(rule && rule.kind == 'timestamp') v._repeatedTime(name, valid ? text : '');
