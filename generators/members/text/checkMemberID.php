<?php
	include_once(__DIR__ . '/lib.php');

	// the names the page's script sent (UTF-8), as the application holds them; one the character set
	// cannot hold is no member's and none to take
	$memberID = Request::scriptText('memberID');
	$currentUser = Request::scriptText('currentUser', false);
	if($memberID === null) $memberID = '';
	if($currentUser === null) $currentUser = false;
	$refusal = username_refusal($memberID, $currentUser);
	$username = ($refusal === '' ? is_allowed_username($memberID, $currentUser) : false);

	if(is_ajax()) {
		echo 'username-' . ($username ? 'available' : 'unavailable');
		exit;
	}

	// the answer, the name in it as text
	$nameIn = function($text, $name) {
		return SafeHtml::from(str_replace('<MemberID>', HtmlTemplate::render('<b><%%NAME%%></b>', ['NAME' => $name]), $text));
	};

	include_once(__DIR__ . '/header.php');

	// the answer, as the small window shows it: taken or free
	echo HtmlTemplate::render(<<<'HTML'

<style>
	nav, .hidden-print { display: none; }
</style>

<div style="height: 1em;"></div>

	<div class="alert alert-<%%KIND%%>">
		<i class="glyphicon glyphicon-<%%ICON%%>"></i>
		<%%ANSWER%%>
		<span data-result="<%%RESULT%%>"></span>
	</div>

<div class="text-center">
	<input type="button" value="Close" class="btn btn-default btn-lg" onclick="window.close();" autofocus>
</div>

HTML, [
		'KIND' => $username ? 'success' : 'danger',
		'ICON' => $username ? 'ok' : 'warning-sign',
		'RESULT' => $username ? 'username-available' : 'username-unavailable',
		'ANSWER' => ($username ? $nameIn($Translation['user available'], $username) : SafeHtml::from(HtmlTemplate::render('<b><%%NAME%%></b>: ', ['NAME' => $memberID]) . $Translation[$refusal !== '' ? $refusal : 'username rules'])),
	]);

	include_once(__DIR__ . '/footer.php');
