<?php
	function formatUri($uri) {
		$uri = str_replace('\\', '/', (string) $uri);
		return trim($uri, '/');
	}
