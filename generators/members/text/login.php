<?php
	if(!isset($Translation)) { @header('Location: index.php?signIn=1'); exit; }
	if(MULTI_TENANTS) redirect(SaaS::loginUrl(), true);

	// open in maintenance mode too
	if(!defined('SIGN_IN_PAGE')) define('SIGN_IN_PAGE', true);
	include_once(__DIR__ . '/header.php');

	$guestTables = getTableList();

	$captcha = SafeHtml::none();
	if(Authentication::signInNeedsCaptcha()) // the name has failed too often: the captcha first
		$captcha = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
					<div class="form-group" id="signin-captcha">
						<label class="control-label" for="captcha_answer"><%%TRANSLATION(captcha label)%%></label>
						<img src="<%%IMAGE%%>" alt="captcha" width="150" height="50" class="img-thumbnail center-block">
						<input class="form-control" name="<%%FIELD%%>" id="captcha_answer" type="text" autocomplete="off" required>
					</div>

HTML, ['IMAGE' => Captcha::newImage(), 'FIELD' => Captcha::FIELD]));

	echo HtmlTemplate::page(<<<'HTML'


<%%LOGIN_FAILED%%>
<div class="row">
	<div class="col-sm-6 col-lg-8" id="login_splash">
		<!-- customized splash content here -->
	</div>
	<div class="col-sm-6 col-lg-4">
		<div class="panel panel-success">

			<div class="panel-heading">
				<h1 class="panel-title"><strong><%%TRANSLATION(sign in here)%%></strong></h1>
			</div>

			<div class="panel-body">
<%%SIGN_UP%%>
				<form method="post" action="index.php">
					<%%CSRF%%>
					<div class="form-group">
						<label class="control-label" for="username"><%%TRANSLATION(username)%%></label>
						<input class="form-control" name="username" id="username" type="text" placeholder="<%%TRANSLATION(username)%%>" required>
					</div>
					<div class="form-group">
						<label class="control-label" for="password"><%%TRANSLATION(password)%%></label>
						<input class="form-control" name="password" id="password" type="password" placeholder="<%%TRANSLATION(password)%%>" required>
						<span class="help-block"><%%TRANSLATION(forgot password)%%></span>
					</div>
<%%CAPTCHA%%>					<div class="checkbox">
						<label class="control-label" for="rememberMe">
							<input type="checkbox" name="rememberMe" id="rememberMe" value="1">
							<%%TRANSLATION(remember me)%%>
						</label>
					</div>

					<div class="row">
						<div class="col-sm-offset-3 col-sm-6">
							<button name="signIn" type="submit" id="submit" value="signIn" class="btn btn-primary btn-lg btn-block"><%%TRANSLATION(sign in)%%></button>
						</div>
					</div>
				</form>
			</div>

<%%GUEST_LINK%%>
		</div>
	</div>
</div>

<script>document.getElementById('username').focus();</script>

HTML, [
		// a failed two-factor step says why: its code expired, or took too many wrong guesses
		'LOGIN_FAILED' => (!Request::val('loginFailed') ? SafeHtml::none() : SafeHtml::from(HtmlTemplate::page(<<<'HTML'
	<div class="alert alert-danger"><%%MESSAGE%%></div>

HTML, ['MESSAGE' => SafeHtml::from($Translation[[
			'expired' => '2fa_error_expired',
			'tries' => '2fa too many tries',
		][Request::text('reason')] ?? 'login failed'] ?? $Translation['login failed'])]))),
		'SIGN_UP' => (!sqlValue("SELECT COUNT(1) from `membership_groups` WHERE " . signup_groups_condition()) ? SafeHtml::none() : SafeHtml::from(HtmlTemplate::page(<<<'HTML'
				<a class="btn btn-success btn-lg pull-right" href="membership_signup.php"><%%TRANSLATION(sign up)%%></a>
				<div class="clearfix"></div>

HTML))),
		'CSRF' => SafeHtml::from(csrf_token()),
		'CAPTCHA' => $captcha,
		// the guest may open some table
		'GUEST_LINK' => (!(is_array($guestTables) && count($guestTables)) ? SafeHtml::none() : SafeHtml::from(HtmlTemplate::page(<<<'HTML'
				<div class="panel-footer">
					<a href="index.php"><i class="glyphicon glyphicon-user text-muted"></i> <%%TRANSLATION(continue browsing as guest)%%></a>
				</div>

HTML))),
	]);

	include_once(__DIR__ . '/footer.php');
