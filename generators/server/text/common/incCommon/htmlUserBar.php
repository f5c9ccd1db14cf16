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

		ob_start();
		?>
		<nav class="navbar navbar-default navbar-fixed-top hidden-print" role="navigation">
			<div class="navbar-header">
				<button type="button" class="navbar-toggle" data-toggle="collapse" data-target=".navbar-collapse">
					<i class="glyphicon glyphicon-menu-hamburger"></i>
				</button>
				<!-- application title is obtained from the name besides the yellow database icon in Dravona, use underscores for spaces -->
				<a class="navbar-brand" href="<?php echo PREPEND_PATH; ?>index.php"><i class="glyphicon glyphicon-home"></i> <?php echo APP_TITLE; ?></a>
				<p class="navbar-text pull-left navbar-sub-brand-separator hidden">/</p>
				<a class="navbar-brand navbar-sub-brand title-link hidden"></a>
			</div>
			<div class="collapse navbar-collapse">
				<?php if(!Authentication::isGuest()) { ?>
					<div class="filter-links navbar-form navbar-text hidden">
						<div class="form-group">
							<input id="filter-links-select2-placeholder" type="hidden">
						</div>
					</div>
					<ul class="nav navbar-nav visible-xs">
						<div class="btn-group">
							<a class="btn navbar-btn btn-default btn-lg signed-in-as" href="<?php echo PREPEND_PATH; ?>membership_profile.php"><i class="glyphicon glyphicon-user"></i> <strong class="username"><?php echo $username; ?></strong></a>
							<a class="btn navbar-btn btn-default btn-lg sign-out-link" href="<?php echo PREPEND_PATH; ?>index.php?signOut=1"><i class="glyphicon glyphicon-log-out"></i></a>
						</div>
					</ul>
				<?php } ?>

				<?php if(!$home_page || HOMEPAGE_NAVMENUS) { ?>
					<ul class="nav navbar-nav horizontal-navlinks<?php echo $navMenu != 'horizontal' ? ' hidden' : ''; ?>"><?php echo NavMenus(); ?></ul>
				<?php } ?>

				<?php if(!Request::val('signIn') && !Request::val('loginFailed')) { ?>
					<?php if(Authentication::isGuest()) { ?>
						<p class="navbar-text navbar-right hidden-xs">&nbsp;</p>
						<a href="#" class="btn btn-default navbar-btn hidden-xs hidden-browser navbar-right hspacer-lg exit-pwa" title="<?php echo html_attr($Translation['exit']); ?>"><i class="glyphicon glyphicon-remove"></i> <?php echo $Translation['exit']; ?></a>
{{SIGN_IN_LINKS}}					<?php } else { ?>
						<ul class="nav navbar-nav navbar-right hidden-xs">
							<li class="dropdown" title="<?php echo html_attr("{$Translation['signed as']} {$username}"); ?>">
								<a href="#" class="dropdown-toggle profile-menu-icon" data-toggle="dropdown"><i class="glyphicon glyphicon-user icon"></i><span class="profile-menu-text"><?php echo $username; ?></span><b class="caret"></b></a>
								<ul class="dropdown-menu profile-menu">
									<li class="user-profile-menu-item" title="<?php echo html_attr($Translation['Your info']); ?>">
										<a href="<?php echo PREPEND_PATH; ?>membership_profile.php"><i class="glyphicon glyphicon-user"></i> <span class="menu-item-text"><?php echo $Translation['my account']; ?></span> <span class="label label-default username"><?php echo $username; ?></span></a>
									</li>
									<li class="keyboard-shortcuts-menu-item hidden-xs" title="<?php echo html_attr($Translation['keyboard shortcuts']); ?>">
										<a href="#" class="help-shortcuts-launcher"><img src="<?php echo PREPEND_PATH; ?>resources/images/keyboard.png"> <span class="menu-item-text"><?php echo html_attr($Translation['keyboard shortcuts']); ?></span></a>
									</li>
									<li class="sign-out-menu-item" title="<?php echo html_attr($Translation['sign out']); ?>">
										<a class="sign-out-link" href="<?php echo PREPEND_PATH; ?>index.php?signOut=1"><i class="glyphicon glyphicon-log-out"></i> <span class="menu-item-text"><?php echo $Translation['sign out']; ?></span></a>
									</li>
									<li class="hidden-browser">
										<a href="#" class="exit-pwa" title="<?php echo html_attr($Translation['exit']); ?>"><i class="glyphicon glyphicon-remove"></i> <span class="menu-item-text"><?php echo $Translation['exit']; ?></span></a>
									</li>
								</ul>
							</li>
						</ul>
						<script>
							/* check if user is still signed in every minute */
							$j(function() {
								setInterval(function() {
									$j.ajax({
										url: '<?php echo PREPEND_PATH; ?>ajax_check_login.php',
										success: function(username) {
											if(!username.length) window.location = '<?php echo PREPEND_PATH; ?>index.php?signIn=1';
										}
									});
								}, 60000);
							});
						</script>
					<?php } ?>
				<?php } ?>

				<?php if(getLoggedAdmin() !== false) { ?>
					<ul class="nav navbar-nav navbar-right">
						<a href="<?php echo PREPEND_PATH; ?>admin/pageHome.php" class="btn btn-danger navbar-btn hidden-xs btn-admin-area" title="<?php echo html_attr($Translation['admin area']); ?>"><i class="glyphicon glyphicon-cog"></i> <?php echo $Translation['admin area']; ?></a>
						<a href="<?php echo PREPEND_PATH; ?>admin/pageHome.php" class="btn btn-danger navbar-btn visible-xs btn-lg btn-admin-area" title="<?php echo html_attr($Translation['admin area']); ?>"><i class="glyphicon glyphicon-cog"></i> <?php echo $Translation['admin area']; ?></a>
					</ul>
				<?php } ?>

				<?php if(userCanImport()){ ?>
					<ul class="nav navbar-nav navbar-right">
						<a href="<?php echo PREPEND_PATH; ?>import-csv.php" class="btn btn-default navbar-btn hidden-xs btn-import-csv" title="<?php echo html_attr($Translation['import csv file']); ?>"><i class="glyphicon glyphicon-th"></i> <?php echo $Translation['import CSV']; ?></a>
						<a href="<?php echo PREPEND_PATH; ?>import-csv.php" class="btn btn-default navbar-btn visible-xs btn-lg btn-import-csv" title="<?php echo html_attr($Translation['import csv file']); ?>"><i class="glyphicon glyphicon-th"></i> <?php echo $Translation['import CSV']; ?></a>
					</ul>
				<?php } ?>
{{PWA_BLOCK}}			</div>
		</nav>
		<div style="min-height: 70px;" class="hidden-print top-margin-adjuster"></div>
		<?php if(!Authentication::isGuest()) echo sign_out_script(); ?>
		<?php

		return ob_get_clean();
	}
