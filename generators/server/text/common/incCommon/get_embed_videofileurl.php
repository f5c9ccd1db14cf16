<?php
	function get_embed_videofileurl($url, $max_width = '', $max_height = '', $retrieve = 'html') {
		global $Translation;

		$allowed_exts = ['mp4', 'webm', 'ogg', 'ogv'];
		$ext = strtolower(pathinfo($url, PATHINFO_EXTENSION));

		// only web addresses of a known video type are played
		$scheme = strtolower((string) parse_url($url, PHP_URL_SCHEME));
		if(!in_array($ext, $allowed_exts) || !in_array($scheme, ['http', 'https'], true))
			return HtmlTemplate::page('<div class="text-danger"><%%TRANSLATION(invalid url)%%></div>');

		if($retrieve != 'html') return '';

		return HtmlTemplate::render('<video controls style="max-width: 100%; height: auto;" src="<%%URL%%>"></video>', ['URL' => $url]);
	}
