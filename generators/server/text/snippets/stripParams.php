<?php
	/**
	 * Strip specified parameters from a URL
	 * @param string $uri - the URL to strip parameters from, could be a full URL or just a URI
	 * @param array $paramsToRemove - an array of parameter names to remove
	 * @return string - the URL with specified parameters removed
	 */
	function stripParams($uri, $paramsToRemove) {
		$parts = parse_url($uri);
		if($parts === false) $parts = ['path' => $uri];

		$params = [];
		if(isset($parts['query'])) parse_str($parts['query'], $params);

		foreach($paramsToRemove as $param) unset($params[$param]);

		$query = http_build_query($params);

		$newUri = '';
		if(isset($parts['scheme'])) $newUri .= $parts['scheme'] . '://';
		if(isset($parts['host'])) $newUri .= $parts['host'];
		if(isset($parts['path'])) $newUri .= $parts['path'];
		if($query !== '') $newUri .= '?' . $query;
		if(isset($parts['fragment'])) $newUri .= '#' . $parts['fragment'];

		return $newUri;
	}
