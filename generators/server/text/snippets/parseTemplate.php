<?php
	#########################################################
	function parseTemplate($template) {
		if(trim($template) == '') return $template;

		// the translations that the template names, put in at one pass (a template names a few of the
		// hundreds of texts: looking each of those up costs less than trying every text in turn)
		global $Translation;
		if(strpos($template, '<%%TRANSLATION(') !== false && preg_match_all('/<%%TRANSLATION\((.*?)\)%%>/s', $template, $names)) {
			$translated = [];
			foreach(array_unique($names[1]) as $symbol)
				if(isset($Translation[$symbol])) $translated["<%%TRANSLATION({$symbol})%%>"] = (string) $Translation[$symbol];
			$template = strtr($template, $translated);
		}

		// Correct <MaxSize> and <FileTypes> to prevent invalid HTML
		$template = str_replace(['<MaxSize>', '<FileTypes>'], ['{MaxSize}', '{FileTypes}'], $template);
		$template = str_replace('<%%BASE_UPLOAD_PATH%%>', getUploadDir(''), $template);

		// strip lines holding only an HTML comment, then whitespace-only lines
		$template = preg_replace('/^\s*<!--.*?-->\s*$/m', '', $template);
		$template = preg_replace('/^\s*$/m', '', $template);

		return $template;
	}
