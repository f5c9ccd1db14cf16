	if($j('#' + {{FIELD}}).val() && !Dravona.checkFileUpload({{FIELD}}, {{TYPES}}, {{MAX_SIZE}})) {
		Dravona.scrollTo({{FIELD}});
		return false;
	}
