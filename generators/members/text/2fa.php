<?php
	define('PREPEND_PATH', '');
	include(__DIR__ . '/lib.php');

	// the pending two-factor request
	$rid = Request::val('rid');
	if(!$rid || !is_string($rid)) redirect('index.php');
	if(!TFA::checkRequest($rid)) redirect('index.php?loginFailed=1&reason=expired');

	$errorMessage = '';
	if(isset($_POST['otp'])) {
		switch(TFA::verify($rid, $_POST['otp'])) {
			case 'success':
				redirect('index.php');
				break;
			case 'expired':
				redirect('index.php?loginFailed=1&reason=expired');
				break;
			case 'tries':
				redirect('index.php?loginFailed=1&reason=tries');
				break;
			case 'invalid':
				$errorMessage = $Translation['2fa_error_invalid_code'];
				break;
		}
	}

	$x = new stdClass();
	$x->TableTitle = $Translation['2fa_page_title'];
	// a step of the sign-in: open in maintenance mode too
	define('SIGN_IN_PAGE', true);
	include(__DIR__ . '/header.php');

	// a refused code is shown again, as typed, under the reason
	echo HtmlTemplate::page(<<<'HTML'


<div class="page-header"><h1><%%TRANSLATION(2fa_page_title)%%></h1></div>

<div class="text-center" style="margin: 2em 0;">
	<i class="glyphicon glyphicon-lock text-success" style="font-size: 5em; vertical-align: middle;"></i>
	<i class="glyphicon glyphicon-chevron-right rtl-mirror hspacer-sm text-success" style="font-size: 3em; vertical-align: middle;"></i>
	<i class="glyphicon glyphicon-envelope text-success" style="font-size: 6em; vertical-align: middle;"></i>
</div>

<div class="row">
	<div class="col-md-6 col-md-offset-3">
		<div class="panel panel-default panel-2fa">
			<div class="panel-heading">
				<h2 class="panel-title font-bold" style="font-size: 1.25em;"><%%TRANSLATION(2fa_instruction)%%></h2>
			</div>
			<div class="panel-body">
				<p class="text-muted"><%%TRANSLATION(2fa_instruction_sub)%%></p>

<%%ERROR%%>
				<form method="post" action="?rid=<%%RID%%>">
					<div class="form-group">
						<label for="otp"><%%TRANSLATION(2fa_label_code)%%></label>
						<input type="text" name="otp" id="otp" class="form-control" placeholder="<%%PLACEHOLDER%%>" value="<%%OTP%%>" required autocomplete="off" autofocus>
					</div>
					<button type="submit" class="btn btn-success btn-block btn-lg"><%%TRANSLATION(2fa_btn_verify)%%></button>
					<div style="margin-top: 10px; text-align: center;">
						<button type="submit" form="two-factor-cancel" class="btn btn-link"><%%TRANSLATION(2fa_btn_cancel)%%></button>
					</div>
				</form>
				<form id="two-factor-cancel" method="post" action="<%%PREPEND_PATH%%>index.php" class="hidden">
					<input type="hidden" name="signOut" value="1">
					<input type="hidden" name="csrf_token" value="<%%CSRF_TOKEN%%>">
				</form>
			</div>
		</div>
	</div>
</div>

HTML, [
		'ERROR' => ($errorMessage === '' ? SafeHtml::none() : SafeHtml::from(HtmlTemplate::render(<<<'HTML'
					<div class="alert alert-danger"><%%MESSAGE%%></div>

HTML, ['MESSAGE' => SafeHtml::from($errorMessage)]))),
		'RID' => urlencode($rid),
		'PLACEHOLDER' => TFA::placeholderOTP(),
		'OTP' => ($errorMessage !== '' && is_string($_POST['otp'] ?? null) ? $_POST['otp'] : ''),
		'PREPEND_PATH' => PREPEND_PATH,
		'CSRF_TOKEN' => csrf_token(false, true),
	]);

	include(__DIR__ . '/footer.php');
