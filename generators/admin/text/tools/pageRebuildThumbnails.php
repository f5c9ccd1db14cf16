<?php
	// image fields with thumbnails, and their upload folders as seen from here
	$p = [
{{MAP}}
	];

	if(!count($p)) exit;

	// the thumbnails are rebuilt for a posted form with the session's token only, never for an address
	$t = Request::val('table');
	if(!is_string($t) || !array_key_exists($t, $p) || !is_post_request() || !csrf_token(true)) {
		echo HtmlTemplate::page(<<<'HTML'
		<div class="page-header"><h1><%%TRANSLATION(rebuild thumbnails)%%></h1></div>
		<form method="post" action="pageRebuildThumbnails.php" target="_blank">
			<%%CSRF_TOKEN%%>
			<%%TRANSLATION(thumbnails utility)%%>
			<br><br>
			<b><%%TRANSLATION(rebuild thumbnails of table)%%></b>
			<%%TABLE_SELECT%%>
			<input type="submit" value="<%%TRANSLATION(rebuild)%%>">
		</form>

HTML
		, [
			'CSRF_TOKEN' => SafeHtml::from(csrf_token()),
			'TABLE_SELECT' => SafeHtml::from(htmlSelect('table', array_keys($p), array_keys($p), '')),
		]);
	} else {
		// a column that cannot be read ends the page with the error page
		$eo = [];
		$fieldsHtml = '';
		foreach($p[$t] as $f => $path) {
			$res = sql('select `' . str_replace('`', '``', $f) . '` from `' . str_replace('`', '``', $t) . '`', $eo);

			$fieldsHtml .= str_replace('<FIELD>', HtmlTemplate::render('<%%FIELD%%>', ['FIELD' => $f]), $Translation['building field thumbnails']) . '<br>';

			$images = [];
			while($row = db_fetch_row($res))
				if($row[0] !== null && $row[0] !== '') $images[] = $row[0];

			// each picture asks the thumbnail endpoint, which makes the thumbnail anew for the administrator
			foreach(['tv', 'dv'] as $view) {
				foreach($images as $i => $image) {
					if($i && !($i % 4)) $fieldsHtml .= '<br style="clear: left;">';
					$fieldsHtml .= HtmlTemplate::render('<img src="../thumbnail.php?<%%QUERY%%>" align="left" style="margin: 10px 10px;"> ', [
						'QUERY' => http_build_query(['t' => $t, 'f' => $f, 'i' => $image, 'v' => $view]),
					]);
				}
				$fieldsHtml .= '<br style="clear: left;">';
			}

			$fieldsHtml .= $Translation['done'] . '<br><br>';
		}

		echo HtmlTemplate::page(<<<'HTML'
		<div class="page-header"><h1><%%TITLE%%></h1></div>
		<%%TRANSLATION(do not close page message)%%>
		<br><br>
		<div id="status" style="font-weight: bold; color: red; width:700px;"><%%TRANSLATION(rebuild thumbnails status)%%></div>
		<br>
		<div style="text-align:left; padding: 0 5px; width:700px; height:250px;overflow:auto; border: solid 1px green;">
		<%%FIELDS%%>
		</div>

		<script>
			$j(window).on('load', function() {
				$j('#status')
					.html(<%%FINISHED%%>)
					.css({ color: 'green', 'font-size': '25px', 'background-color': '#fff4cf' });
			});
		</script>

HTML
		, [
			'TITLE' => SafeHtml::from(str_replace('<TABLENAME>', HtmlTemplate::render('<%%TABLE%%>', ['TABLE' => $t]), $Translation['rebuild thumbnails of table_name'])),
			'FIELDS' => SafeHtml::from($fieldsHtml),
			'FINISHED' => SafeHtml::json($Translation['finished status']),
		]);
	}
