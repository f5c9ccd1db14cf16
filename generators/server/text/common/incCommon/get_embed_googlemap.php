<?php
	function get_embed_googlemap($url, $max_width = '', $max_height = '', $retrieve = 'html') {
		global $Translation;
		$url_parts = parse_url($url);
		$coords_regex = '/-?\d+(\.\d+)?[,+]-?\d+(\.\d+)?(,\d{1,2}z)?/';

		if(!preg_match($coords_regex, ($url_parts['path'] ?? '') . '?' . ($url_parts['query'] ?? ''), $m))
			// a thumbnail goes into an image's address: no address rather than a message
			return strpos($retrieve, 'thumbnail') === 0 ? '' : HtmlTemplate::page('<div class="text-danger"><%%TRANSLATION(cant retrieve coordinates from url)%%></div>');

		list($lat, $long, $zoom) = preg_split('/[,+]/', str_replace('z', '', $m[0]) . ',');
		$zoom = intval($zoom);
		if(!$zoom) $zoom = 15; // default zoom
		if(!$max_height) $max_height = 360;
		if(!$max_width) $max_width = 480;

		$api_key = config('adminConfig')['googleAPIKey'] ?? '';
		$frame_height = is_numeric($max_height) ? "{$max_height}px" : $max_height;

		$embed_url = function($mode, $position) use ($api_key, $zoom, $lat, $long) {
			return "https://www.google.com/maps/embed/v1/{$mode}?" . http_build_query([
				'key' => $api_key,
				'zoom' => $zoom,
				'maptype' => 'roadmap',
				$position => "$lat,$long",
			]);
		};

		$thumbnail_url = 'https://maps.googleapis.com/maps/api/staticmap?' . http_build_query([
			'key' => $api_key,
			'zoom' => $zoom,
			'maptype' => 'roadmap',
			'size' => "{$max_width}x{$max_height}",
			'center' => "$lat,$long",
		]);

		$iframe = '<iframe allowfullscreen loading="lazy" style="border: none; width: 100%; height: <%%HEIGHT%%>;" src="<%%URL%%>" referrerpolicy="no-referrer-when-downgrade"></iframe>';

		switch($retrieve) {
			case 'html':
				return HtmlTemplate::render($iframe, ['HEIGHT' => $frame_height, 'URL' => $embed_url('view', 'center')]);
			case 'html-pinpoint':
				return HtmlTemplate::render($iframe, ['HEIGHT' => $frame_height, 'URL' => $embed_url('place', 'q')]);
			case 'thumbnail-pinpoint':
				return $thumbnail_url . '&' . http_build_query(['markers' => "$lat,$long"]);
			default: // 'thumbnail'
				return $thumbnail_url;
		}
	}
