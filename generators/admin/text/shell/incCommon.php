<?php
	// incCommon.php is included only in the admin area, so if this flag is defined, this indicates we're in admin area
	define('ADMIN_AREA', true);

	include_once(__DIR__ . '/../settings-manager.php');

	// check if initial setup was performed or not
	detect_config();
	migrate_config();

	$adminConfig = config('adminConfig');

	checkAppRequirements();

	ob_start();
	initSession();

	// check if membership system exists
	setupMembership();

	@include_once(__DIR__ . '/../hooks/__global.php');

	if(!Authentication::getAdmin()) Authentication::signIn();
	if(!Authentication::getAdmin()) redirect('index.php');

	loadLanguage();


	// a post larger than the server accepts reaches PHP without a field: it is refused with 413, never
	// taken for a form sent empty
	if(requestTooLarge()) {
		if(is_ajax()) rejectTooLargeRequest();
		while(ob_get_level()) ob_end_clean();
		http_response_code(413);
		$kb = intval(toBytes(ini_get('post_max_size')) / 1024);
		$tooLarge = $Translation['request too large'] ?? 'The data sent is larger than the server accepts (at most <MaxSize> KB): nothing was saved. Send less at a time, for instance smaller files.';
		include(__DIR__ . '/incHeader.php');
		echo '<div class="alert alert-danger" id="request-too-large">' . str_replace(['<MaxSize>', '{MaxSize}'], $kb, $tooLarge) . '</div>';
		include(__DIR__ . '/incFooter.php');
	}
