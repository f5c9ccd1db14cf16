<?php
	require(__DIR__ . '/incCommon.php');

	$GLOBALS['page_title'] = $Translation['app documentation'];
	include(__DIR__ . '/incHeader.php');
	// {{DOCUMENTATION}}
	include(__DIR__ . '/incFooter.php');
