<?php
	require(__DIR__ . '/incCommon.php');

	if(!getLoggedAdmin()) exit;

	if(!csrf_token(true)) exit;

	$status = Request::val('status');
	if($status == 'on') maintenance_mode(true);
	// switching it off waits for no job: a backup, restore or other maintenance job that runs keeps it on
	if($status == 'off') {
		$lock = maintenance_job_lock();
		if(!$lock) maintenance_job_busy();
		maintenance_mode(false);
		maintenance_job_unlock($lock);
	}

