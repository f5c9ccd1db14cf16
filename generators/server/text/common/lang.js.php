<?php
	// the texts need no session: a visitor without one gets none (and no cookie)
	define('RESUME_SESSION_ONLY', true);
	include_once(__DIR__ . '/lib.php');

	// an answer that sets a cookie is for this browser alone, never for a shared cache
	$setsCookie = (bool) preg_grep('/^Set-Cookie:/i', headers_list());

	$cacheSeconds = 7 * 24 * 60 * 60;
	header('Content-Type: application/javascript');
	header('Cache-Control: ' . ($setsCookie ? 'private' : 'public') . ', max-age=' . $cacheSeconds);
	header('Expires: ' . gmdate('D, d M Y H:i:s', time() + $cacheSeconds) . ' GMT');
	header('Last-Modified: ' . gmdate('D, d M Y H:i:s', userLanguageLastModified()) . ' GMT');

	$translationMap = $Translation;
	if(datalist_db_encoding != 'UTF-8') {
		foreach($translationMap as $key => $text)
			$translationMap[$key] = to_utf8($text);
	}

	$jsonMap = json_encode($translationMap, JSON_PRETTY_PRINT | JSON_INVALID_UTF8_SUBSTITUTE);
	if($jsonMap === false) $jsonMap = '{}';
	$jsonMap = str_replace('\\\\n', '\\n', $jsonMap);
?>
var Dravona = Dravona || {};

/* translation strings */
Dravona.Translate = {
	_map: <?php echo $jsonMap; ?>,
	_encoding: <?php echo json_encode(datalist_db_encoding); ?>,
	apply: function() {
		var toTranslate = document.querySelectorAll('[data-translate]:not(.translated)'),
			toTitle = document.querySelectorAll('[data-title]:not(.translated)'),
			map = Dravona.Translate._map, i, key;

		if(!toTranslate.length && !toTitle.length) return;

		for(i = 0; i < toTranslate.length; i++) {
			key = toTranslate[i].getAttribute('data-translate');
			if(!key || !map[key]) continue;
			toTranslate[i].innerHTML = map[key];
			toTranslate[i].classList.add('translated');
		}

		for(i = 0; i < toTitle.length; i++) {
			key = toTitle[i].getAttribute('data-title');
			if(!key || !map[key]) continue;
			toTitle[i].setAttribute('title', map[key]);
			toTitle[i].classList.add('translated');
		}
	}
};
