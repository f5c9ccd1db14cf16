<?php
	define('HOMEPAGE', true);
	include_once(__DIR__ . '/lib.php');

	$x = new DataList;
	$x->TableTitle = $Translation['homepage'];

	// sign out: only a form posted with the session's token signs the member out, never an address
	if(Request::val('signOut')) {
		$signOutNow = (is_post_request() && csrf_token(true));
		// a guest has nobody to sign out: the link leads to the sign-in form all the same
		if($signOutNow || Authentication::isGuest()) {
			if($signOutNow) logOutUser();
			if(MULTI_TENANTS) redirect(SaaS::loginUrl(), true);
			redirect('index.php?signIn=1');
		}

		// a member who came by an address (or with a stale form) signs out with a button
		include_once(__DIR__ . '/header.php');
		?>
		<div class="row" id="sign-out-confirm">
			<div class="col-sm-6 col-sm-offset-3 text-center">
				<form method="post" action="index.php">
					<input type="hidden" name="signOut" value="1">
					<?php echo csrf_token(); ?>
					<button type="submit" class="btn btn-warning btn-lg"><i class="glyphicon glyphicon-log-out"></i> <?php echo $Translation['sign out']; ?></button>
				</form>
			</div>
		</div>
		<?php
		include_once(__DIR__ . '/footer.php');
		exit;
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
