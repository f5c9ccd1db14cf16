<?php
	function htmlUserBar() {
		if(Request::val('Embedded')) return ''; // skip if in embedded mode

		global $Translation;
		if(!defined('PREPEND_PATH')) define('PREPEND_PATH', '');

		$mi = getMemberInfo();
		$home_page = defined('HOMEPAGE') && HOMEPAGE;

		$navMenu = getUserData('navMenu');
		if(!$navMenu) {
			setUserData('navMenu', DEFAULT_NAV_MENU);
			$navMenu = DEFAULT_NAV_MENU;
		}

		$username = isset($mi['username']) ? $mi['username'] : '';
		$isGuest = Authentication::isGuest();
		$slots = ['PREPEND_PATH' => PREPEND_PATH, 'USERNAME' => $username];

		// the signed-in member's name and sign-out link, on a small screen
		$memberXs = $isGuest ? SafeHtml::none() : SafeHtml::from(HtmlTemplate::render(<<<'HTML'
					<div class="filter-links navbar-form navbar-text hidden">
						<div class="form-group">
							<input id="filter-links-select2-placeholder" type="hidden">
						</div>
					</div>
					<ul class="nav navbar-nav visible-xs">
						<div class="btn-group">
							<a class="btn navbar-btn btn-default btn-lg signed-in-as" href="<%%PREPEND_PATH%%>membership_profile.php"><i class="glyphicon glyphicon-user"></i> <strong class="username"><%%USERNAME%%></strong></a>
							<a class="btn navbar-btn btn-default btn-lg sign-out-link" href="<%%PREPEND_PATH%%>index.php?signOut=1"><i class="glyphicon glyphicon-log-out"></i></a>
						</div>
					</ul>

HTML, $slots));

		$navLinks = SafeHtml::none();
		if(!$home_page || HOMEPAGE_NAVMENUS)
			$navLinks = SafeHtml::from(HtmlTemplate::render(<<<'HTML'
					<ul class="nav navbar-nav horizontal-navlinks<%%HIDDEN%%>"><%%MENUS%%></ul>

HTML, ['HIDDEN' => ($navMenu != 'horizontal' ? ' hidden' : ''), 'MENUS' => SafeHtml::from(NavMenus())]));

		// the guest's sign-in links, or the member's menu
		$signedIn = SafeHtml::none();
		if(!Request::val('signIn') && !Request::val('loginFailed'))
			$signedIn = SafeHtml::from(HtmlTemplate::page($isGuest ? <<<'HTML'
						<p class="navbar-text navbar-right hidden-xs">&nbsp;</p>
						<a href="#" class="btn btn-default navbar-btn hidden-xs hidden-browser navbar-right hspacer-lg exit-pwa" title="<%%TRANSLATION(exit)%%>"><i class="glyphicon glyphicon-remove"></i> <%%TRANSLATION(exit)%%></a>
{{SIGN_IN_LINKS}}
HTML : <<<'HTML'
						<ul class="nav navbar-nav navbar-right hidden-xs">
							<li class="dropdown" title="<%%SIGNED_AS%%>">
								<a href="#" class="dropdown-toggle profile-menu-icon" data-toggle="dropdown"><i class="glyphicon glyphicon-user icon"></i><span class="profile-menu-text"><%%USERNAME%%></span><b class="caret"></b></a>
								<ul class="dropdown-menu profile-menu">
									<li class="user-profile-menu-item" title="<%%TRANSLATION(Your info)%%>">
										<a href="<%%PREPEND_PATH%%>membership_profile.php"><i class="glyphicon glyphicon-user"></i> <span class="menu-item-text"><%%TRANSLATION(my account)%%></span> <span class="label label-default username"><%%USERNAME%%></span></a>
									</li>
									<li class="keyboard-shortcuts-menu-item hidden-xs" title="<%%TRANSLATION(keyboard shortcuts)%%>">
										<a href="#" class="help-shortcuts-launcher"><img src="<%%PREPEND_PATH%%>resources/images/keyboard.png"> <span class="menu-item-text"><%%KEYBOARD_SHORTCUTS%%></span></a>
									</li>
									<li class="sign-out-menu-item" title="<%%TRANSLATION(sign out)%%>">
										<a class="sign-out-link" href="<%%PREPEND_PATH%%>index.php?signOut=1"><i class="glyphicon glyphicon-log-out"></i> <span class="menu-item-text"><%%TRANSLATION(sign out)%%></span></a>
									</li>
									<li class="hidden-browser">
										<a href="#" class="exit-pwa" title="<%%TRANSLATION(exit)%%>"><i class="glyphicon glyphicon-remove"></i> <span class="menu-item-text"><%%TRANSLATION(exit)%%></span></a>
									</li>
								</ul>
							</li>
						</ul>
						<script>
							/* check if user is still signed in every minute */
							$j(function() {
								setInterval(function() {
									$j.ajax({
										url: <%%CHECK_LOGIN_URL%%>,
										success: function(username) {
											if(!username.length) window.location = <%%SIGN_IN_URL%%>;
										}
									});
								}, 60000);
							});
						</script>

HTML, $slots + [
				'SIGNED_AS' => "{$Translation['signed as']} {$username}",
				'KEYBOARD_SHORTCUTS' => $Translation['keyboard shortcuts'],
				'CHECK_LOGIN_URL' => SafeHtml::json(PREPEND_PATH . 'ajax_check_login.php'),
				'SIGN_IN_URL' => SafeHtml::json(PREPEND_PATH . 'index.php?signIn=1'),
			]));

		$adminLinks = SafeHtml::none();
		if(getLoggedAdmin() !== false)
			$adminLinks = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
					<ul class="nav navbar-nav navbar-right">
						<a href="<%%PREPEND_PATH%%>admin/pageHome.php" class="btn btn-danger navbar-btn hidden-xs btn-admin-area" title="<%%TRANSLATION(admin area)%%>"><i class="glyphicon glyphicon-cog"></i> <%%TRANSLATION(admin area)%%></a>
						<a href="<%%PREPEND_PATH%%>admin/pageHome.php" class="btn btn-danger navbar-btn visible-xs btn-lg btn-admin-area" title="<%%TRANSLATION(admin area)%%>"><i class="glyphicon glyphicon-cog"></i> <%%TRANSLATION(admin area)%%></a>
					</ul>

HTML, $slots));

		$importLinks = SafeHtml::none();
		if(userCanImport())
			$importLinks = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
					<ul class="nav navbar-nav navbar-right">
						<a href="<%%PREPEND_PATH%%>import-csv.php" class="btn btn-default navbar-btn hidden-xs btn-import-csv" title="<%%TRANSLATION(import csv file)%%>"><i class="glyphicon glyphicon-th"></i> <%%TRANSLATION(import CSV)%%></a>
						<a href="<%%PREPEND_PATH%%>import-csv.php" class="btn btn-default navbar-btn visible-xs btn-lg btn-import-csv" title="<%%TRANSLATION(import csv file)%%>"><i class="glyphicon glyphicon-th"></i> <%%TRANSLATION(import CSV)%%></a>
					</ul>

HTML, $slots));

		return HtmlTemplate::page(<<<'HTML'
		<nav class="navbar navbar-default navbar-fixed-top hidden-print" role="navigation">
			<div class="navbar-header">
				<button type="button" class="navbar-toggle" data-toggle="collapse" data-target=".navbar-collapse">
					<i class="glyphicon glyphicon-menu-hamburger"></i>
				</button>
				<!-- application title is obtained from the name besides the yellow database icon in Dravona, use underscores for spaces -->
				<a class="navbar-brand" href="<%%PREPEND_PATH%%>index.php"><i class="glyphicon glyphicon-home"></i> <%%APP_TITLE%%></a>
				<p class="navbar-text pull-left navbar-sub-brand-separator hidden">/</p>
				<a class="navbar-brand navbar-sub-brand title-link hidden"></a>
			</div>
			<div class="collapse navbar-collapse">
<%%MEMBER_XS%%>
<%%NAV_LINKS%%>
<%%SIGNED_IN%%>
<%%ADMIN_LINKS%%>
<%%IMPORT_LINKS%%>
{{PWA_BLOCK}}			</div>
		</nav>
		<div style="min-height: 70px;" class="hidden-print top-margin-adjuster"></div>
		<%%SIGN_OUT_SCRIPT%%>

HTML, $slots + [
			'APP_TITLE' => SafeHtml::from(APP_TITLE),
			'MEMBER_XS' => $memberXs,
			'NAV_LINKS' => $navLinks,
			'SIGNED_IN' => $signedIn,
			'ADMIN_LINKS' => $adminLinks,
			'IMPORT_LINKS' => $importLinks,
			'SIGN_OUT_SCRIPT' => SafeHtml::from($isGuest ? '' : sign_out_script()),
		]);
	}
