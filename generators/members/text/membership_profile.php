<?php
	include_once(__DIR__ . '/lib.php');

	if(MULTI_TENANTS) redirect(call_user_func_array(['SaaS', 'profileUrl'], []), true);

	$adminConfig = config('adminConfig');

	// members only
	if(Authentication::isGuest()) {
		@header('HTTP/1.0 403 Forbidden');
		@header('Location: index.php?signIn=1');
		exit;
	}

	// in maintenance only the administrator changes anything: the page says so through its header,
	// and a change that its script asks for is refused, not answered as saved
	if(Request::has('action') && maintenance_mode() && !getLoggedAdmin()) {
		@header('HTTP/1.0 503 Service Unavailable');
		echo "{$Translation['error:']} {$Translation['maintenance mode']}";
		exit;
	}

	$mi = getMemberInfo();
	$isAdmin = (strtolower((string) $mi['username']) === strtolower(trim((string) ($adminConfig['adminUsername'] ?? ''))));
	$jsonFlags = JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_PARTIAL_OUTPUT_ON_ERROR;

	/* Ends an action request with a status line and "Error: " and the text of $key (an HTML fragment may follow). */
	function profile_refuse($status, $key, $after = '') {
		global $Translation;
		@header($status);
		echo "{$Translation['error:']} {$Translation[$key]}{$after}";
		exit;
	}

	function profile_member_activity($mi, $activity) {
		if(!function_exists('member_activity')) return;
		$args = [];
		member_activity($mi, $activity, $args);
	}

	// action: save the profile
	if(Request::val('action') == 'saveProfile') {
		if(!csrf_token(true)) profile_refuse('HTTP/1.0 403 Forbidden', 'csrf token expired or invalid');

		// the page's script sends UTF-8: a value is read as every script's is, in the application's
		// character set, and one holding a character that the set lacks is refused by the field's
		// caption, not stored as other bytes. Null: not sent (the stored value stays).
		Request::useCaptions(member_value_captions());
		$fromScript = function($name) use ($Translation) {
			$own = Request::scriptText($name, null);
			if($own !== null || !is_string(Request::val($name, null))) return $own;
			$refusal = Request::inputErrors()[$name] ?? null;
			if($refusal === null) profile_refuse('HTTP/1.0 400 Bad Request', "Couldn't save changes to the record");
			@header('HTTP/1.0 400 Bad Request');
			echo "{$Translation['error:']} " . html_attr($refusal);
			exit;
		};

		// only what the member changed is written: a field the form sends as it was drawn
		// (drawnValues) keeps what is stored now, so that a change the administrator saved since the
		// form was opened is not undone. Without the mark (a page of an older version, a script), a
		// field sent as the form would show what is stored keeps it: a one-line box drops the line
		// breaks of a value written in another way and shows none as empty, and the request comes
		// trimmed. A field not sent is kept too.
		$drawn = json_decode(Request::text('drawnValues'), true);
		$untouched = function($field, $posted, $stored) use ($drawn) {
			if(is_array($drawn) && array_key_exists($field, $drawn)) return field_untouched($drawn, $field, $posted, true);
			return $posted === trim(str_replace(["\r", "\n"], '', (string) $stored));
		};

		$typedEmail = $fromScript('email');
		$emailKept = !is_string($typedEmail) || $untouched('email', $typedEmail, $mi['email']);
		$email = ($emailKept ? true : isEmail(trim($typedEmail)));
		$customSQL = '';
		$written = ($emailKept ? [] : ['email' => trim($typedEmail)]);
		for($i = 1; $i <= 4; $i++) {
			$value = $fromScript("custom{$i}");
			if(!is_string($value) || $untouched("custom{$i}", $value, $mi['custom'][$i - 1])) continue;
			$customSQL .= "custom{$i}='" . makeSafe($value) . "', ";
			$written["custom{$i}"] = $value;
		}

		// a value longer than its column holds is refused by its caption, never cut short
		$lengthErrors = member_value_errors($written);
		if($lengthErrors) {
			@header('HTTP/1.0 400 Bad Request');
			echo "{$Translation['error:']} " . Charset::html(reset($lengthErrors));
			exit;
		}

		if($email === false)
			profile_refuse('HTTP/1.0 400 Bad Request', 'email invalid', '<script>$j(\'#email\').focus();</script>');
		if(!$emailKept && email_in_use($email, $mi['username']))
			profile_refuse('HTTP/1.0 400 Bad Request', 'email in use', '<script>$j(\'#email\').focus();</script>');

		$savedEmail = $email;
		$emailSQL = ($emailKept ? '' : "email='" . makeSafe($email) . "', ");
		$updateDT = makeSafe(date($adminConfig['PHPDateTimeFormat']));
		$ip = makeSafe($mi['IP']);
		$username = makeSafe($mi['username']);

		// a change the database refuses (a value longer than its column) is a failure the form shows
		$eo = ['silentErrors' => true];
		if(!sql("UPDATE `membership_users` set {$emailSQL}{$customSQL}comments=CONCAT_WS('\\n', comments, 'member updated his profile on {$updateDT} from IP address {$ip}') WHERE memberID='{$username}'", $eo))
			profile_refuse('HTTP/1.0 500 Internal Server Error', "Couldn't save changes to the record");
		// a reset link mailed to the address the member left sets no password
		if(!$emailKept) Authentication::emailSaved($mi['username'], $mi['email'], $savedEmail);

		profile_member_activity($mi, 'profile');
		exit;
	}

	// action: change the password (the administrator's is changed in the admin area)
	if(Request::val('action') == 'changePassword' && !$isAdmin) {
		if(!csrf_token(true)) profile_refuse('HTTP/1.0 403 Forbidden', 'csrf token expired or invalid');

		$oldPassword = Request::val('oldPassword');
		$newPassword = Request::val('newPassword');
		if(!is_string($oldPassword)) $oldPassword = '';
		if(!is_string($newPassword)) $newPassword = '';
		$username = makeSafe($mi['username']);

		// a wrong old password is a failed sign-in of the name: this form takes no more guesses than the
		// sign-in form, and while the name must wait it checks none
		$address = Authentication::clientAddress();
		$state = Authentication::signInState($mi['username'], $address);
		$wait = ($state === 'captcha') ? Authentication::signInWait($mi['username']) : 0;
		if($state === 'blocked' || $wait > 0) {
			@header('HTTP/1.0 429 Too Many Requests');
			echo $Translation['error:'] . ' ' . Authentication::waitMessage($wait > 0 ? $wait : Authentication::SIGNIN_WINDOW);
			exit;
		}

		$hash = sqlValue("SELECT `passMD5` FROM `membership_users` WHERE memberID='{$username}'");
		if(!$hash || !password_match($oldPassword, $hash)) {
			Authentication::recordFailedSignIn($mi['username'], $address);
			profile_refuse('HTTP/1.0 400 Bad Request', 'Wrong password', '<script>$j(function() { $j(\'#old-password\').focus(); })</script>');
		}
		Authentication::forgetFailedSignIns($mi['username'], $address);

		$passwordRefusal = Authentication::newPasswordRefusal($newPassword);
		if($passwordRefusal !== null)
			profile_refuse('HTTP/1.0 400 Bad Request', $passwordRefusal, '<script>$j(function() { $j(\'#new-password\').focus(); })</script>');

		$updateDT = makeSafe(date($adminConfig['PHPDateTimeFormat']));
		$ip = makeSafe($mi['IP']);
		$newHash = makeSafe(password_hash($newPassword, PASSWORD_DEFAULT));

		$eo = ['silentErrors' => true];
		if(!sql("UPDATE `membership_users` set `passMD5`='{$newHash}', `comments`=CONCAT_WS('\\n', comments, 'member changed his password on {$updateDT} from IP address {$ip}') WHERE memberID='{$username}'", $eo))
			profile_refuse('HTTP/1.0 500 Internal Server Error', "Couldn't save changes to the record");
		// this session goes on; the member's other sessions and remembered sign-ins end
		Authentication::passwordChanged($mi['username']);

		profile_member_activity($mi, 'password');
		exit;
	}

	// preferences
	$themes = getThemesList();

	// action: theme, text size and menu
	if(Request::val('action') == 'updateTheme') {
		if(!csrf_token(true)) profile_refuse('HTTP/1.0 403 Forbidden', 'csrf token expired or invalid');

		$theme = Request::val('theme');
		if(!is_string($theme) || !in_array($theme, $themes, true))
			profile_refuse('HTTP/1.0 400 Bad Request', 'invalid theme');

		$compact = (Request::val('themeCompact') === '1');
		$navMenu = (Request::val('navMenu') === 'horizontal' ? 'horizontal' : 'vertical');

		foreach(['theme' => $theme, 'themeCompact' => $compact, 'navMenu' => $navMenu] as $key => $value)
			if(!setUserData($key, $value))
				profile_refuse('HTTP/1.0 500 Internal Server Error', "Couldn't save changes to the record");
		exit;
	}

	// action: language
	if(Request::val('action') == 'updateLanguage') {
		if(!csrf_token(true)) profile_refuse('HTTP/1.0 403 Forbidden', 'csrf token expired or invalid');

		$language = Request::val('language');
		if(!is_string($language) || !array_key_exists($language, getLanguagesList())) $language = DEFAULT_LANGUAGE;

		if(strlen($language) == 2 && !setUserData('language', $language))
			profile_refuse('HTTP/1.0 500 Internal Server Error', "Couldn't save changes to the record");
		exit;
	}

	// what the preferences tab shows
	$theme = getUserTheme();
	$themeCompact = getUserData('themeCompact');
	if($themeCompact === null) {
		$themeCompact = THEME_COMPACT;
		setUserData('themeCompact', $themeCompact);
	}
	$navMenu = getUserData('navMenu');
	if($navMenu === null) {
		$navMenu = DEFAULT_NAV_MENU;
		setUserData('navMenu', $navMenu);
	}
	$languages = getLanguagesList();
	$currentLanguage = userLanguage();
	if(!isset($languages[$currentLanguage])) {
		$languages[$currentLanguage] = $Translation['language'];
		asort($languages, SORT_NATURAL | SORT_FLAG_CASE);
	}

	// permissions on every table the member may open
	$permissions = [];
	$userTables = getTableList();
	if(is_array($userTables))
		foreach($userTables as $tn => $tc) $permissions[$tn] = getTablePermissions($tn);

	$self = basename(__FILE__);

	// the permissions tab: a row for every table
	$permissionRows = '';
	foreach($permissions as $tn => $perm)
		$permissionRows .= HtmlTemplate::render(<<<'HTML'
						<tr>
							<td><img src="<%%ICON%%>"> <a href="<%%TABLE%%>_view.php"><%%CAPTION%%></a></td>
							<td class="text-center"><img src="admin/images/<%%VIEW%%>"></td>
							<td class="text-center"><img src="admin/images/<%%INSERT%%>"></td>
							<td class="text-center"><img src="admin/images/<%%EDIT%%>"></td>
							<td class="text-center"><img src="admin/images/<%%DELETE%%>"></td>
						</tr>

HTML, [
			'ICON' => $userTables[$tn][2],
			'TABLE' => $tn,
			'CAPTION' => $userTables[$tn][0],
			'VIEW' => permIcon($perm['view'] ?? 0),
			'INSERT' => (!empty($perm['insert']) ? 'approve_icon.gif' : 'stop_icon.gif'),
			'EDIT' => permIcon($perm['edit'] ?? 0),
			'DELETE' => permIcon($perm['delete'] ?? 0),
		]);

	// the profile tab: the four custom fields the administrator named
	$customFields = '';
	for($i = 1; $i <= 4; $i++)
		$customFields .= HtmlTemplate::render(<<<'HTML'
						<div class="form-group">
							<label for="custom<%%I%%>"><%%LABEL%%></label>
							<input type="text" id="custom<%%I%%>" name="custom<%%I%%>" value="<%%VALUE%%>" class="form-control">
						</div>

HTML, ['I' => $i, 'LABEL' => $adminConfig["custom{$i}"] ?? '', 'VALUE' => $mi['custom'][$i - 1] ?? '']);

	$languageOptions = '';
	foreach($languages as $code => $name)
		$languageOptions .= HtmlTemplate::render(<<<'HTML'
						<option value="<%%CODE%%>"<%%SELECTED%%>><%%NAME%%></option>

HTML, ['CODE' => $code, 'SELECTED' => ($code == $currentLanguage ? ' selected' : ''), 'NAME' => $name]);

	// the password tab: the administrator changes the password in the admin area
	$passwordTab = HtmlTemplate::page($isAdmin ? <<<'HTML'
			<div class="well text-center tspacer-lg">
				<a href="admin/pageSettings.php"><%%TRANSLATION(admin settings)%%></a>
				<i class="glyphicon glyphicon-chevron-right rtl-mirror"></i>
				<%%TRANSLATION(Preconfigured users and groups)%%>
				<i class="glyphicon glyphicon-chevron-right rtl-mirror"></i>
				<%%TRANSLATION(admin password)%%>
			</div>

HTML : <<<'HTML'
			<fieldset id="change-password" class="tspacer-lg">
				<div id="password-change-form">
					<div class="form-group">
						<label for="old-password"><%%TRANSLATION(Old password)%%></label>
						<input type="password" id="old-password" autocomplete="off" class="form-control">
					</div>
					<div class="form-group">
						<label for="new-password"><%%TRANSLATION(new password)%%></label>
						<input type="password" id="new-password" autocomplete="new-password" class="form-control">
						<p id="password-strength" class="help-block"></p>
					</div>
					<div class="form-group">
						<label for="confirm-password"><%%TRANSLATION(confirm password)%%></label>
						<input type="password" id="confirm-password" autocomplete="new-password" class="form-control">
						<p id="confirm-status" class="help-block"></p>
					</div>
					<div class="row">
						<div class="col-md-4 col-md-offset-4">
							<button id="update-password" class="btn btn-success btn-block btn-lg" type="button"><i class="glyphicon glyphicon-ok"></i> <%%TRANSLATION(Update password)%%></button>
						</div>
					</div>
				</div>
			</fieldset>

HTML);

	$passwordScript = ($isAdmin ? SafeHtml::none() : SafeHtml::from(HtmlTemplate::render(<<<'HTML'
<script>
	$j(function() {
		$j('#update-password').on('click', function() {
			if($j('#new-password').val() != $j('#confirm-password').val()) {
				$j('#notify').addClass('alert-danger');
				notify(<%%NO_MATCH%%>);
				$j('#confirm-password').focus();
				return;
			}

			post2(
				<%%SELF%%>,
				{
					action: 'changePassword',
					oldPassword: $j('#old-password').val(),
					newPassword: $j('#new-password').val(),
					csrf_token: $j('#csrf_token').val()
				},
				'notify', 'change-password', 'loader',
				<%%CHANGED_URL%%>
			);
		});

		$j('#new-password').on('keyup', function() {
			const strength = $j('#password-strength');
			switch(passwordStrength($j('#new-password').val(), <%%USERNAME%%>)) {
				case 'strong':
					strength.text(<%%STRONG%%>).css('color', 'Green');
					break;
				case 'good':
					strength.text(<%%GOOD%%>).css('color', 'Gold');
					break;
				default:
					strength.text(<%%WEAK%%>).css('color', 'Red');
			}
		});

		$j('#confirm-password').on('keyup', function() {
			const confirm = $j('#confirm-password').val();
			$j('#confirm-status').html(confirm != $j('#new-password').val() || !confirm.length
				? '<i class="glyphicon glyphicon-remove text-danger"></i>'
				: '<i class="glyphicon glyphicon-ok text-success"></i>');
		});
	});
</script>
HTML, [
		'NO_MATCH' => SafeHtml::json("{$Translation['error:']} {$Translation['password no match']}"),
		'SELF' => SafeHtml::json($self),
		'CHANGED_URL' => SafeHtml::json($self . '?notify=' . urlencode($Translation['Your password was changed successfully'])),
		'USERNAME' => SafeHtml::json($mi['username']),
		'STRONG' => SafeHtml::json($Translation['Password strength: strong']),
		'GOOD' => SafeHtml::json($Translation['Password strength: good']),
		'WEAK' => SafeHtml::json($Translation['Password strength: weak']),
	])));

	// the preferences tab: text size, menu and theme, unless the theme is fixed
	$themeSelector = SafeHtml::none();
	if(!NO_THEME_SELECTION) {
		$themeChoices = '';
		foreach($themes as $themeName)
			$themeChoices .= HtmlTemplate::render(<<<'HTML'
						<label class="text-center highlight-checked">
							<input type="radio" name="theme" value="<%%THEME%%>"<%%CHECKED%%>>
							<img class="hidden-xs" src="resources/initializr/css/<%%THEME%%>-desktop.png" alt="<%%THEME%%>" title="<%%THEME%%>" style="height: 9em;">
							<img class="visible-xs" src="resources/initializr/css/<%%THEME%%>-mobile.png" alt="<%%THEME%%>" title="<%%THEME%%>" style="height: 9em;">
							<div><%%NAME%%></div>
						</label>

HTML, ['THEME' => $themeName, 'CHECKED' => ($themeName == $theme ? ' checked' : ''), 'NAME' => ucfirst($themeName)]);

		$themeSelector = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
			<fieldset id="theme-selector">
				<div class="bspacer-lg">
					<div id="theme-compact" class="btn-group btn-group-lg tspacer-lg rspacer-lg" style="width: 90%; max-width: 50em;">
						<button type="button" class="btn btn-default<%%LARGE_ACTIVE%%>" style="width: 50%;" data-value="0"><i class="glyphicon glyphicon-plus"></i> <%%TRANSLATION(large text)%%> <i class="glyphicon glyphicon-text-size"></i></button>
						<button type="button" class="btn btn-default<%%SMALL_ACTIVE%%>" style="width: 50%;" data-value="1"><i class="glyphicon glyphicon-minus"></i> <%%TRANSLATION(small text)%%> <i class="glyphicon glyphicon-text-size"></i></button>
					</div>
					<div id="nav-menu" class="btn-group btn-group-lg tspacer-lg rspacer-lg" style="width: 90%; max-width: 50em;">
						<button type="button" class="btn btn-default<%%HORIZONTAL_ACTIVE%%>" style="width: 50%;" data-value="horizontal"><i class="glyphicon glyphicon-align-justify"></i> <%%TRANSLATION(horizontal menu)%%></button>
						<button type="button" class="btn btn-default<%%VERTICAL_ACTIVE%%>" style="width: 50%;" data-value="vertical"><i class="glyphicon glyphicon-th-list"></i> <%%TRANSLATION(vertical menu)%%></button>
					</div>
					<button id="default-theme" type="button" class="btn btn-warning btn-lg hspacer-lg tspacer-lg"><i class="glyphicon glyphicon-refresh"></i> <%%TRANSLATION(default theme)%%></button>
				</div>

				<div class="block-flex flex-wrap" style="column-gap: 1em;">
<%%THEMES%%>				</div>
			</fieldset>

			<script>
				$j(function() {
					const defaultTheme = <%%DEFAULT_THEME%%>;
					const defaultCompact = <%%DEFAULT_COMPACT%%>;
					const defaultNavMenu = <%%DEFAULT_NAV_MENU%%>;

					const updateTheme = function() {
						$j('#theme-compact .btn, #nav-menu .btn, input[name="theme"]').prop('disabled', true);
						showPreferenceLoading();

						post2(
							<%%SELF%%>,
							{
								action: 'updateTheme',
								theme: $j('input[name="theme"]:checked').val(),
								themeCompact: $j('#theme-compact .btn.active').data('value'),
								navMenu: $j('#nav-menu .btn.active').data('value'),
								csrf_token: $j('#csrf_token').val()
							},
							'notify', 'theme-selector', 'ignore',
							<%%UPDATED_URL%%>
						);
					};

					$j('#theme-compact .btn, #nav-menu .btn').on('click', function() {
						$j(this).siblings().removeClass('active');
						$j(this).addClass('active');
						updateTheme();
					});

					$j('#default-theme').on('click', function() {
						$j('input[name="theme"]').prop('checked', false);
						$j('input[name="theme"]').filter(function() { return this.value === defaultTheme; }).prop('checked', true);
						$j('#theme-compact .btn').removeClass('active').filter(function() { return String($j(this).data('value')) === defaultCompact; }).addClass('active');
						$j('#nav-menu .btn').removeClass('active').filter(function() { return String($j(this).data('value')) === defaultNavMenu; }).addClass('active');
						updateTheme();
					});

					$j('input[name="theme"]').on('change', function() {
						$j('input[name="theme"]').prop('disabled', true);
						updateTheme();
					});
				});
			</script>

HTML, [
			'LARGE_ACTIVE' => ($themeCompact ? '' : ' active'),
			'SMALL_ACTIVE' => ($themeCompact ? ' active' : ''),
			'HORIZONTAL_ACTIVE' => ($navMenu == 'horizontal' ? ' active' : ''),
			'VERTICAL_ACTIVE' => ($navMenu == 'vertical' ? ' active' : ''),
			'THEMES' => SafeHtml::from($themeChoices),
			'DEFAULT_THEME' => SafeHtml::json(DEFAULT_THEME),
			'DEFAULT_COMPACT' => SafeHtml::json(THEME_COMPACT ? '1' : '0'),
			'DEFAULT_NAV_MENU' => SafeHtml::json(DEFAULT_NAV_MENU),
			'SELF' => SafeHtml::json($self),
			'UPDATED_URL' => SafeHtml::json($self . '?notify=' . urlencode($Translation['your theme was updated successfully'])),
		]));
	}

	include_once(__DIR__ . '/header.php');

	echo HtmlTemplate::page(<<<'HTML'

<div class="page-header">
	<h1><%%HELLO%%></h1>
</div>

<div id="notify" class="alert alert-success" style="display: none;"></div>
<div id="loader" class="alert alert-warning" style="display: none;"><i class="glyphicon glyphicon-refresh"></i> <%%TRANSLATION(Loading ...)%%></div>

<%%CSRF%%>

<ul class="nav nav-tabs" role="tablist">
	<li class="active"><a href="#tab-profile" role="tab" data-toggle="tab"><i class="glyphicon glyphicon-info-sign"></i> <%%TRANSLATION(Your info)%%></a></li>
	<li><a href="#tab-permissions" role="tab" data-toggle="tab"><i class="glyphicon glyphicon-lock"></i> <%%TRANSLATION(Your access permissions)%%></a></li>
	<li><a href="#tab-password" role="tab" data-toggle="tab"><i class="glyphicon glyphicon-asterisk"></i><i class="glyphicon glyphicon-asterisk"></i> <%%TRANSLATION(Change your password)%%></a></li>
	<li><a href="#tab-preferences" role="tab" data-toggle="tab"><i class="glyphicon glyphicon-adjust"></i> <%%TRANSLATION(application preferences)%%></a></li>
</ul>

<div class="tab-content">

	<div class="tab-pane active" id="tab-profile">
		<div class="panel panel-info tspacer-lg">
			<div class="panel-body">
				<div class="form-group">
					<label><%%TRANSLATION(Your IP address)%%></label>
					<div class="form-control-static"><%%IP%%></div>
				</div>
			</div>
		</div>

		<div class="panel panel-info">
			<div class="panel-body">
				<div class="form-group">
					<label><%%TRANSLATION(group)%%></label>
					<div class="form-control-static"><%%GROUP%%></div>
				</div>
			</div>
		</div>

		<div class="panel panel-info">
			<div class="panel-body">
				<fieldset id="profile">
					<input type="hidden" id="drawnValues" value="<%%DRAWN_VALUES%%>">
					<div class="form-group">
						<label for="email"><%%TRANSLATION(email)%%></label>
						<input type="email" id="email" name="email" value="<%%EMAIL%%>" class="form-control">
					</div>

<%%CUSTOM_FIELDS%%>
					<div class="row">
						<div class="col-md-4 col-md-offset-4">
							<button id="update-profile" class="btn btn-success btn-block btn-lg" type="button"><i class="glyphicon glyphicon-ok"></i> <%%TRANSLATION(Update profile)%%></button>
						</div>
					</div>
				</fieldset>
			</div>
		</div>
	</div>

	<div class="tab-pane" id="tab-permissions">
		<div class="well vspacer-lg">
			<p class="text-bold"><%%TRANSLATION(Legend)%%></p>
			<div class="row">
				<div class="col-xs-6 col-md-3"><img src="admin/images/stop_icon.gif"> <%%TRANSLATION(Not allowed)%%></div>
				<div class="col-xs-6 col-md-3"><img src="admin/images/member_icon.gif"> <%%TRANSLATION(Only your own records)%%></div>
				<div class="col-xs-6 col-md-3"><img src="admin/images/members_icon.gif"> <%%TRANSLATION(All records owned by your group)%%></div>
				<div class="col-xs-6 col-md-3"><img src="admin/images/approve_icon.gif"> <%%TRANSLATION(All records)%%></div>
			</div>
		</div>

		<div class="table-responsive">
			<table id="permissions" class="table table-striped table-hover table-bordered">
				<thead>
					<tr>
						<th><%%TRANSLATION(Table)%%></th>
						<th class="text-center"><%%TRANSLATION(View)%%></th>
						<th class="text-center"><%%TRANSLATION(Add New)%%></th>
						<th class="text-center"><%%TRANSLATION(Edit)%%></th>
						<th class="text-center"><%%TRANSLATION(Delete)%%></th>
					</tr>
				</thead>
				<tbody>
<%%PERMISSION_ROWS%%>				</tbody>
			</table>
		</div>
	</div>

	<div class="tab-pane" id="tab-password">
<%%PASSWORD_TAB%%>	</div>

	<div class="tab-pane" id="tab-preferences">
		<div id="language-selector" class="well tspacer-lg">
			<div class="form-group">
				<svg xmlns="http://www.w3.org/2000/svg" style="width: 2em;" viewBox="0 0 576 512"><path d="M0 128C0 92.7 28.7 64 64 64H256h48 16H512c35.3 0 64 28.7 64 64V384c0 35.3-28.7 64-64 64H320 304 256 64c-35.3 0-64-28.7-64-64V128zm320 0V384H512V128H320zM178.3 175.9c-3.2-7.2-10.4-11.9-18.3-11.9s-15.1 4.7-18.3 11.9l-64 144c-4.5 10.1 .1 21.9 10.2 26.4s21.9-.1 26.4-10.2l8.9-20.1h73.6l8.9 20.1c4.5 10.1 16.3 14.6 26.4 10.2s14.6-16.3 10.2-26.4l-64-144zM160 233.2L179 276H141l19-42.8zM448 164c11 0 20 9 20 20v4h44 16c11 0 20 9 20 20s-9 20-20 20h-2l-1.6 4.5c-8.9 24.4-22.4 46.6-39.6 65.4c.9 .6 1.8 1.1 2.7 1.6l18.9 11.3c9.5 5.7 12.5 18 6.9 27.4s-18 12.5-27.4 6.9l-18.9-11.3c-4.5-2.7-8.8-5.5-13.1-8.5c-10.6 7.5-21.9 14-34 19.4l-3.6 1.6c-10.1 4.5-21.9-.1-26.4-10.2s.1-21.9 10.2-26.4l3.6-1.6c6.4-2.9 12.6-6.1 18.5-9.8l-12.2-12.2c-7.8-7.8-7.8-20.5 0-28.3s20.5-7.8 28.3 0l14.6 14.6 .5 .5c12.4-13.1 22.5-28.3 29.8-45H448 376c-11 0-20-9-20-20s9-20 20-20h52v-4c0-11 9-20 20-20z"/></svg>
				<label for="language" class="text-bold"><%%TRANSLATION(preferred language)%%></label>
				<select id="language" name="language">
<%%LANGUAGES%%>				</select>
			</div>
		</div>

<%%THEME_SELECTOR%%>	</div>

</div>

<script>
	$j(function() {
		const notifyOnLoad = <%%NOTIFY%%>;
		if(notifyOnLoad.length) notify(notifyOnLoad);

		$j('#update-profile').on('click', function() {
			post2(
				<%%SELF%%>,
				{
					action: 'saveProfile',
					email: $j('#email').val(),
					custom1: $j('#custom1').val(),
					custom2: $j('#custom2').val(),
					custom3: $j('#custom3').val(),
					custom4: $j('#custom4').val(),
					drawnValues: $j('#drawnValues').val(),
					csrf_token: $j('#csrf_token').val()
				},
				'notify', 'profile', 'loader',
				<%%PROFILE_UPDATED_URL%%>
			);
		});

		// language
		$j('#language').select2({ width: '100%' }).on('change', function() {
			$j('#language').prop('disabled', true);
			showPreferenceLoading();

			post2(
				<%%SELF%%>,
				{
					action: 'updateLanguage',
					language: $j('#language').val(),
					csrf_token: $j('#csrf_token').val()
				},
				'notify', 'language-selector', 'ignore',
				<%%LANGUAGE_UPDATED_URL%%>
			);
		});

		// a refused or failed preference change: its controls come back (the reply shows in #notify)
		$j(document).ajaxError(function() {
			$j('#language').prop('disabled', false);
			$j('#theme-compact .btn, #nav-menu .btn, input[name="theme"]').prop('disabled', false);
		});
	});

	function showPreferenceLoading() {
		$j('#notify').html(Dravona.Translate._map['Loading ...']).removeClass('alert-danger alert-success').addClass('alert-warning').show();
	}

	function notify(msg) {
		$j('#notify').html(msg).fadeIn();
		setTimeout(function() { $j('#notify').fadeOut(); }, 15000);
	}

	// the tab shown last comes back; a tab chosen before the page is ready counts too
	$j(document).on('shown.bs.tab', 'a[data-toggle="tab"]', function() {
		Dravona.localStorage.setItem('membershipProfileLastTab', $j(this).attr('href'));
	});
	$j(function() {
		const lastTab = Dravona.localStorage.getItem('membershipProfileLastTab');
		if(!lastTab) return;

		const link = $j('a[data-toggle="tab"]').filter(function() { return $j(this).attr('href') === lastTab; });
		if(link.length) link.first().tab('show');
		else Dravona.localStorage.removeItem('membershipProfileLastTab');
	});
</script>
<%%PASSWORD_SCRIPT%%>

HTML, [
		'HELLO' => SafeHtml::from(sprintf($Translation['Hello user'], HtmlTemplate::render('<%%NAME%%>', ['NAME' => $mi['username']]))),
		'CSRF' => SafeHtml::from(csrf_token()),
		'IP' => $mi['IP'],
		'GROUP' => $mi['group'],
		'EMAIL' => $mi['email'],
		'CUSTOM_FIELDS' => SafeHtml::from($customFields),
		// the values the form is drawn with, in UTF-8: a save writes only the fields changed from them
		'DRAWN_VALUES' => (string) json_utf8(['email' => (string) $mi['email']] + array_combine(
			['custom1', 'custom2', 'custom3', 'custom4'], array_map('strval', array_slice(array_pad((array) $mi['custom'], 4, ''), 0, 4))
		), JSON_INVALID_UTF8_SUBSTITUTE),
		'PERMISSION_ROWS' => SafeHtml::from($permissionRows),
		'PASSWORD_TAB' => SafeHtml::from($passwordTab),
		'LANGUAGES' => SafeHtml::from($languageOptions),
		'THEME_SELECTOR' => $themeSelector,
		'NOTIFY' => SafeHtml::json(strip_tags(Request::text('notify'))),
		'SELF' => SafeHtml::json($self),
		'PROFILE_UPDATED_URL' => SafeHtml::json($self . '?notify=' . urlencode($Translation['Your profile was updated successfully'])),
		'LANGUAGE_UPDATED_URL' => SafeHtml::json($self . '?notify=' . urlencode($Translation['your language was updated successfully'])),
		'PASSWORD_SCRIPT' => $passwordScript,
	]);

	include_once(__DIR__ . '/footer.php');

	/* The icon of a permission level: 1 own records, 2 the group's, 3 all, anything else none. */
	function permIcon($perm) {
		switch($perm) {
			case 1: return 'member_icon.gif';
			case 2: return 'members_icon.gif';
			case 3: return 'approve_icon.gif';
			default: return 'stop_icon.gif';
		}
	}
