<?php
	// image fields with thumbnails, and their upload folders as seen from here
	$p = [
{{MAP}}
	];

	if(!count($p)) exit;

	// the thumbnails are rebuilt for a posted form with the session's token only, never for an address
	$t = Request::val('table');
	if(!is_string($t) || !array_key_exists($t, $p) || !is_post_request() || !csrf_token(true)) {
		?>
		<div class="page-header"><h1><?php echo $Translation['rebuild thumbnails']; ?></h1></div>
		<form method="post" action="pageRebuildThumbnails.php" target="_blank">
			<?php echo csrf_token(); ?>
			<?php echo $Translation['thumbnails utility']; ?>
			<br><br>
			<b><?php echo $Translation['rebuild thumbnails of table']; ?></b>
			<?php echo htmlSelect('table', array_keys($p), array_keys($p), ''); ?>
			<input type="submit" value="<?php echo html_attr($Translation['rebuild']); ?>">
		</form>
		<?php
	} else {
		?>
		<div class="page-header"><h1><?php echo str_replace('<TABLENAME>', htmlspecialchars($t), $Translation['rebuild thumbnails of table_name']); ?></h1></div>
		<?php echo $Translation['do not close page message']; ?>
		<br><br>
		<div id="status" style="font-weight: bold; color: red; width:700px;"><?php echo $Translation['rebuild thumbnails status']; ?></div>
		<br>
		<div style="text-align:left; padding: 0 5px; width:700px; height:250px;overflow:auto; border: solid 1px green;">
		<?php
			// a column that cannot be read ends the page with the error page
			$eo = [];
			foreach($p[$t] as $f => $path) {
				$res = sql('select `' . str_replace('`', '``', $f) . '` from `' . str_replace('`', '``', $t) . '`', $eo);

				echo str_replace('<FIELD>', htmlspecialchars($f), $Translation['building field thumbnails']) . '<br>';

				$images = [];
				while($row = db_fetch_row($res))
					if($row[0] !== null && $row[0] !== '') $images[] = $row[0];

				// each picture asks the thumbnail endpoint, which makes the thumbnail anew for the administrator
				foreach(['tv', 'dv'] as $view) {
					foreach($images as $i => $image) {
						if($i && !($i % 4)) echo '<br style="clear: left;">';
						$src = '../thumbnail.php?' . http_build_query(['t' => $t, 'f' => $f, 'i' => $image, 'v' => $view]);
						echo '<img src="' . html_attr($src) . '" align="left" style="margin: 10px 10px;"> ';
					}
					echo '<br style="clear: left;">';
				}

				echo $Translation['done'] . '<br><br>';
			}
		?>
		</div>

		<script>
			$j(window).on('load', function() {
				$j('#status')
					.html(<?php echo json_encode($Translation['finished status'], JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>)
					.css({ color: 'green', 'font-size': '25px', 'background-color': '#fff4cf' });
			});
		</script>
		<?php
	}
