<?php
	define('HOMEPAGE', true);
	include_once(__DIR__ . '/lib.php');

	$x = new DataList;
	$x->TableTitle = $Translation['homepage'];

	// sign out, whoever asks
	if(Request::val('signOut')) {
		logOutUser();
		if(MULTI_TENANTS) redirect(SaaS::loginUrl(), true);
		redirect('index.php?signIn=1');
	}

	// the sign-in form, for guests only
	if((Request::val('signIn') || Request::val('loginFailed')) && Authentication::isGuest()) {
		if(Request::val('loginFailed')) @header('HTTP/1.0 403 Forbidden');
		include(__DIR__ . '/login.php');
		exit;
	}

	// everyone else gets the home page
	unset($_REQUEST['signIn'], $_REQUEST['loginFailed']);
	include(__DIR__ . '/home.php');
