<?php
	require(__DIR__ . '/incCommon.php');
	// {{PAGE_TITLE}}
	include(__DIR__ . '/incHeader.php');

	// {{BODY}}

	include(__DIR__ . '/incFooter.php');
