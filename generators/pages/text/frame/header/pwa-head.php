		<?php if(!defined('DRAVONA_SETUP')) { ?>
			<link rel="manifest" href="<?= PREPEND_PATH ?>manifest.json.php">
			<meta name="theme-color" content="#000000">
		<?php } ?>
