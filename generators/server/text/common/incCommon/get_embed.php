<?php
	function get_embed($provider, $url, $max_width = '', $max_height = '', $retrieve = 'html') {
		global $Translation;
		if(!$url) return '';

		// a thumbnail goes into an image's address: a failure gives no address, not a message
		$failed = function($message) use ($retrieve) {
			return strpos($retrieve, 'thumbnail') === 0 ? '' : '<div class="text-danger">' . $message . '</div>';
		};

		$providers = [
			'youtube' => ['oembed' => 'https://www.youtube.com/oembed', 'regex' => '/^http.*(youtu\.be|youtube\.com)\/.*/i'],
			'vimeo' => ['oembed' => 'https://vimeo.com/api/oembed.json', 'regex' => '/^http.*vimeo\.com\/.*/i'],
			'googlemap' => ['oembed' => '', 'regex' => '/^http.*\.google\..*maps/i'],
			'dailymotion' => ['oembed' => 'https://www.dailymotion.com/services/oembed', 'regex' => '/^http.*(dailymotion\.com|dai\.ly)\/.*/i'],
			'videofileurl' => ['oembed' => '', 'regex' => '/\.(mp4|webm|ogg|ogv)$/i'],
		];

		if(!$max_height) $max_height = 360;
		if(!$max_width) $max_width = 480;

		if(!isset($providers[$provider])) {
			// try detecting provider from URL based on regex
			foreach($providers as $p => $opt) {
				if(preg_match($opt['regex'], $url)) {
					$provider = $p;
					break;
				}
			}

			if(!isset($providers[$provider]))
				return $failed($Translation['invalid provider']);
		}

		if(!preg_match($providers[$provider]['regex'], $url))
			return $failed($Translation['invalid url']);

		if($providers[$provider]['oembed']) {
			$oembed = $providers[$provider]['oembed'] . '?url=' . urlencode($url) . "&maxwidth={$max_width}&maxheight={$max_height}&format=json";
			$data_json = request_cache($oembed);

			$data = json_decode($data_json, true);
			if($data === null || !is_array($data)) {
				/* an error was returned rather than a json response */
				if($retrieve == 'html') return '<div class="text-danger">' . html_attr($data_json) . "\n<!-- {$oembed} --></div>";
				return '';
			}

			// if html data is empty, or the player has a size, fit it into the requested box
			if(!empty($data['width']) && !empty($data['height']) && isset($data['html'])) {
				$ar = $data['width'] / $data['height'];
				if($max_width / $ar < $max_height) {
					$max_height = intval($max_width / $ar);
				} else {
					$max_width = intval($max_height * $ar);
				}

				$data['html'] = str_replace(
					["width=\"{$data['width']}\"", "height=\"{$data['height']}\""],
					["width=\"{$max_width}\"", "height=\"{$max_height}\""],
					$data['html']
				);
			}

			return (isset($data[$retrieve]) ? $data[$retrieve] : ($data['html'] ?? ''));
		}

		/* special cases (where there is no oEmbed provider) */
		if($provider == 'googlemap') return get_embed_googlemap($url, $max_width, $max_height, $retrieve);
		if($provider == 'videofileurl') return get_embed_videofileurl($url, $max_width, $max_height, $retrieve);

		return $failed($Translation['invalid provider']);
	}
