<?php if(!isset($Translation)) { @header('Location: index.php'); exit; } ?>
<?php if(function_exists('set_headers')) { set_headers(); } ?>
<?php if(!defined('PREPEND_PATH')) define('PREPEND_PATH', ''); ?>
<!DOCTYPE html>
<?php
	$theme = getUserTheme();
	$bootstrap3d = '';
	if($theme == 'bootstrap' && BOOTSTRAP_3D_EFFECTS) {
		$bootstrap3d = '<link rel="stylesheet" href="' . PREPEND_PATH . 'resources/initializr/css/bootstrap-theme.css" media="screen">' . "\n";
	}
?>
<html class="no-js">
	<head>
{{CHARSET}}
		<meta http-equiv="X-UA-Compatible" content="IE=edge">
		<meta name="viewport" content="width=device-width, initial-scale=1.0">
		<meta name="description" content="">

		<title><?php echo APP_TITLE . (isset($x->TableTitle) ? ' | ' . $x->TableTitle : ''); ?></title>
		<link id="browser_favicon" rel="shortcut icon" href="<?= PREPEND_PATH ?>resources/images/dravona-icon.png">
{{PWA_HEAD}}

		<link rel="stylesheet" href="<?= PREPEND_PATH ?>resources/initializr/css/<?= $theme ?>.css?<?= APP_VERSION ?>">
		<?= $bootstrap3d ?>
		<?php if(rtl()) { ?>
			<link rel="stylesheet" href="<?= PREPEND_PATH ?>resources/initializr/css/rtl.css?<?= APP_VERSION ?>">
		<?php } ?>
		<link rel="stylesheet" href="<?= PREPEND_PATH ?>resources/select2/select2.css" media="screen">
		<link rel="stylesheet" href="<?= PREPEND_PATH ?>resources/timepicker/bootstrap-timepicker.min.css" media="screen">
		<link rel="stylesheet" href="<?= PREPEND_PATH ?>resources/datepicker/css/datepicker.css" media="screen">
		<link rel="stylesheet" href="<?= PREPEND_PATH ?>resources/bootstrap-datetimepicker/bootstrap-datetimepicker.css" media="screen">
		<link rel="stylesheet" href="<?= PREPEND_PATH ?>dynamic.css?<?php echo filemtime( __DIR__ . '/dynamic.css'); ?>">

		<script src="<?= PREPEND_PATH ?>resources/jquery/js/<?php echo latest_jquery(); ?>"></script>
		<script>var $j = jQuery.noConflict();</script>
		<?php if(QUEUE_AJAX_REQUESTS) { ?>
			<script src="<?= PREPEND_PATH ?>resources/jquery/js/jquery.ajax.min.js?v=<?php echo APP_VERSION; ?>"></script>
		<?php } ?>
		<script src="<?= PREPEND_PATH ?>resources/moment/moment-with-locales.min.js"></script>
		<script src="<?= PREPEND_PATH ?>resources/jquery/js/jquery.mark.min.js"></script>
		<script src="<?= PREPEND_PATH ?>resources/initializr/js/vendor/bootstrap.min.js"></script>
		<script src="<?= PREPEND_PATH ?>resources/select2/select2.min.js"></script>
		<script src="<?= PREPEND_PATH ?>resources/timepicker/bootstrap-timepicker.min.js"></script>
		<script src="<?= PREPEND_PATH ?>resources/datepicker/js/datepicker.packed.js"></script>
		<script src="<?= PREPEND_PATH ?>resources/bootstrap-datetimepicker/bootstrap-datetimepicker.min.js"></script>
		<script src="<?= PREPEND_PATH ?>resources/hotkeys/jquery.hotkeys.min.js"></script>
		<script src="<?= PREPEND_PATH ?>nicEdit.js"></script>

		<script>
			<?php
				$jsAppConfig = [
					'imgFolder' => rtrim(config('adminConfig')['baseUploadPath'], '\\/') . '/',
					'url' => application_url(),
					'uri' => application_uri(),
					'googleAPIKey' => config('adminConfig')['googleAPIKey'] ?? '',
					'appTitle' => APP_TITLE,
					// the application's clock and zone: "now" and "today" of the forms, the range of a TIMESTAMP
					'appNow' => date('Y-m-d H:i:s'),
					'timestampRange' => [date('Y-m-d H:i:s', 1), date('Y-m-d H:i:s', 2147483647)],
					'timeZone' => date_default_timezone_get(),
				];
			?>
			var Dravona = Dravona || {};

			Dravona.config = <?php echo json_utf8($jsAppConfig, JSON_PARTIAL_OUTPUT_ON_ERROR); ?>;
			Dravona.config.appNowAt = Date.now();
{{PWA_SCRIPT}}
		</script>
		<?php echo post_form_script(); ?>

		<?php if(!defined('DRAVONA_SETUP')) { ?>
			<script src="<?= PREPEND_PATH ?>lang.js.php?<?php echo userLanguage() . userLanguageLastModified(); ?>"></script>
		<?php } ?>
		<script src="<?= PREPEND_PATH ?>common.js?<?php echo filemtime( __DIR__ . '/common.js'); ?>"></script>
		<script src="<?= PREPEND_PATH ?>shortcuts.js?<?php echo filemtime( __DIR__ . '/shortcuts.js'); ?>"></script>
		<?php if(isset($x->TableName) && is_file(__DIR__ . "/hooks/{$x->TableName}-tv.js") && strpos(@$x->ContentType, 'tableview') !== false) { ?>
			<script src="<?= PREPEND_PATH ?>hooks/<?php echo $x->TableName; ?>-tv.js?<?php echo @filemtime(__DIR__ . "/hooks/{$x->TableName}-tv.js"); ?>"></script>
		<?php } ?>

	</head>
	<body>
		<div class="users-area container theme-<?= $theme ?> <?= getUserThemeCompact() ?><?= BOOTSTRAP_3D_EFFECTS ? ' theme-3d' : '' ?><?= rtl(' theme-rtl') ?>">
			<?php if(function_exists('handle_maintenance')) echo handle_maintenance(true); ?>

			<?php if(function_exists('htmlUserBar')) echo htmlUserBar(); ?>

			<?php echo VerticalNav::html(); ?>

			<div class="main-content">

				<?php echo WindowMessages::getHtml(); ?>

				<?php if(class_exists('Notification', false)) echo Notification::placeholder(); ?>

				<?php
					// process notifications
					if(function_exists('showNotifications')) echo showNotifications();
				?>

				<?php if(Request::val('Embedded')) { ?>
					<div class="modal-top-spacer"></div>
				<?php } ?>

				<?php if(!defined('DRAVONA_SETUP') && is_file(__DIR__ . '/hooks/header-extras.php')) { include(__DIR__ . '/hooks/header-extras.php'); } ?>

				<!-- Add header template below here .. -->

