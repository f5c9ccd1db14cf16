<?php
	// included by the pages of the administration area only; asked for directly, it sends the visitor on
	if(basename($_SERVER['SCRIPT_FILENAME'] ?? $_SERVER['SCRIPT_NAME'] ?? '') == basename(__FILE__)) {
		@header('Location: index.php');
		exit;
	}

	if(function_exists('set_headers')) { set_headers(); }
	if(!defined('PREPEND_PATH')) define('PREPEND_PATH', '../');
	$adminConfig = config('adminConfig');

	$theme = getUserTheme();
	$bootstrap3d = '';
	if($theme == 'bootstrap' && BOOTSTRAP_3D_EFFECTS) {
		$bootstrap3d = '<link rel="stylesheet" href="' . PREPEND_PATH . 'resources/initializr/css/bootstrap-theme.css" media="screen">' . "\n";
	}

	// texts that go into inline scripts as string literals
	$adminJsFlags = JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_UNESCAPED_UNICODE;
?><!DOCTYPE html>
	<html class="no-js">
	<head>
		<meta charset="<?php echo datalist_db_encoding; ?>">
		<meta http-equiv="X-UA-Compatible" content="IE=edge">
		<meta name="viewport" content="width=device-width, initial-scale=1.0">
		<meta name="description" content="">

		<?php echo HtmlTemplate::page('<title><%%APP%%> | <%%TRANSLATION(admin area)%%><%%PAGE%%></title>', [
			'APP' => SafeHtml::from(APP_TITLE),
			'PAGE' => isset($GLOBALS['page_title']) ? " | {$GLOBALS['page_title']}" : '',
		]); ?>
		<link id="browser_favicon" rel="shortcut icon" href="<?= PREPEND_PATH ?>resources/table_icons/administrator.png">

		<link rel="stylesheet" href="<?= PREPEND_PATH ?>resources/initializr/css/<?= $theme ?>.css?<?= APP_VERSION ?>">
		<?= $bootstrap3d ?>
		<?php if(rtl()) { ?>
			<link rel="stylesheet" href="<?= PREPEND_PATH ?>resources/initializr/css/rtl.css?<?= APP_VERSION ?>">
		<?php } ?>
		<link rel="stylesheet" href="<?= PREPEND_PATH ?>dynamic.css?<?= @filemtime( __DIR__ . '/../dynamic.css') ?>">

		<script src="<?= PREPEND_PATH ?>resources/jquery/js/<?= latest_jquery() ?>"></script>
		<script>var $j = jQuery.noConflict(); var Dravona = Dravona || {};</script>
		<?php echo post_form_script(); ?>
		<?php if(QUEUE_AJAX_REQUESTS) { ?>
			<script src="<?= PREPEND_PATH ?>resources/jquery/js/jquery.ajax.min.js?v=<?php echo APP_VERSION; ?>"></script>
		<?php } ?>
		<script src="toolTips.js"></script>
		<script src="<?= PREPEND_PATH ?>resources/initializr/js/vendor/bootstrap.min.js"></script>
		<script src="<?= PREPEND_PATH ?>lang.js.php?<?php echo userLanguage() . userLanguageLastModified(); ?>"></script>
		<script>
			// VALIDATION FUNCTIONS FOR VARIOUS PAGES

			function jsValidateEmail(address) {
				var reg = /^([A-Za-z0-9_\-\.])+\@([A-Za-z0-9_\-\.])+\.([A-Za-z]{2,4})$/;
				if(reg.test(address) == false) {
					modal_window({
						message: '<div class="alert alert-danger">' + <?php echo json_utf8($Translation['invalid email'], $adminJsFlags); ?> + '</div>',
						title: <?php echo json_utf8($Translation['error'], $adminJsFlags); ?>
					});
					return false;
				}

				return true;
			}

			function jsShowWait() {
				return window.confirm(<?php echo json_utf8($Translation['sending mails'], $adminJsFlags); ?>);
			}

			function jsValidateAdminSettings() {
				var p1 = document.getElementById('adminPassword').value;
				var p2 = document.getElementById('confirmPassword').value;
				if(p1 == '' || p1 == p2) {
					return jsValidateEmail(document.getElementById('senderEmail').value);
				}

				modal_window({
					message: '<div class="alert alert-error">' + <?php echo json_utf8($Translation['password mismatch'], $adminJsFlags); ?> + '</div>',
					title: <?php echo json_utf8($Translation['error'], $adminJsFlags); ?>
				});
				return false;
			}

			function jsConfirmTransfer() {
				var sg = document.getElementById('sourceGroupID');
				var sgText = sg.options[sg.selectedIndex].text;
				var sm = document.getElementById('sourceMemberID').value;
				var dg = document.getElementById('destinationGroupID');
				var dgText = dg.options[dg.selectedIndex].text;
				var dm = '';
				if(document.getElementById('destinationMemberID')) {
					dm = document.getElementById('destinationMemberID').value;
				}
				var dmm = false, mm = false;
				if(document.getElementById('dontMoveMembers')) {
					dmm = document.getElementById('dontMoveMembers').checked;
				}
				if(document.getElementById('moveMembers')) {
					mm = document.getElementById('moveMembers').checked;
				}

				// each placeholder is replaced once, by the value as it is
				var fill = function(text, values) {
					for(var placeholder in values) {
						var at = text.indexOf(placeholder);
						if(at >= 0) text = text.substr(0, at) + values[placeholder] + text.substr(at + placeholder.length);
					}
					return text;
				};
				var confirmMessage;
				if(dmm && !dm) {
					modal_window({
						message: '<div>' + <?php echo json_utf8($Translation['complete step 4'], $adminJsFlags); ?> + '</div>',
						title: <?php echo json_utf8($Translation['info'], $adminJsFlags); ?>,
						close: function() {
							$j('#destinationMemberID').focus();
						}
					});
					return false;
				}

				if(mm && sm != '-1') {
					confirmMessage = <?php echo json_utf8($Translation['sure move member'], $adminJsFlags); ?>;
					confirmMessage = fill(confirmMessage, { '<MEMBER>': sm, '<OLDGROUP>': sgText, '<NEWGROUP>': dgText });
					return window.confirm(confirmMessage);
				}

				if((dmm || dm) && sm != '-1') {
					confirmMessage = <?php echo json_utf8($Translation['sure move data of member'], $adminJsFlags); ?>;
					confirmMessage = fill(confirmMessage, { '<OLDMEMBER>': sm, '<OLDGROUP>': sgText, '<NEWMEMBER>': dm, '<NEWGROUP>': dgText });
					return window.confirm(confirmMessage);
				}

				if(mm) {
					confirmMessage = <?php echo json_utf8($Translation['sure move all members'], $adminJsFlags); ?>;
					confirmMessage = fill(confirmMessage, { '<OLDGROUP>': sgText, '<NEWGROUP>': dgText });
					return window.confirm(confirmMessage);
				}

				if(dmm) {
					confirmMessage = <?php echo json_utf8($Translation['sure move data of all members'], $adminJsFlags); ?>;
					confirmMessage = fill(confirmMessage, { '<OLDGROUP>': sgText, '<MEMBER>': dm, '<NEWGROUP>': dgText });
					return window.confirm(confirmMessage);
				}
			}

			function showDialog(dialogId) {
				$j('.dialog-box').addClass('hidden-block');
				$j('#' + dialogId).removeClass('hidden-block');
				return false;
			}

			function hideDialogs() {
				$j('.dialog-box').addClass('hidden-block');
				return false;
			}

			/* a modal window for the admin pages: message (HTML) or url, title, footer buttons and callbacks */
			if(typeof(window.modal_window) != 'function') {
				window.modal_window = function(options) {
					options = options || {};
					var id = options.id || ('modal-' + Math.random().toString(36).substr(2, 10));
					$j(document.getElementById(id)).remove();

					var modal = $j(
						'<div class="modal" tabindex="-1" role="dialog"><div class="modal-dialog"><div class="modal-content">' +
							'<div class="modal-header"><button type="button" class="close" data-dismiss="modal">&times;</button><h4 class="modal-title"></h4></div>' +
							'<div class="modal-body"></div>' +
						'</div></div></div>'
					).attr('id', id);
					if(!options.noAnimation) modal.addClass('fade');
					if(options.size == 'full' || options.size == 'lg') modal.find('.modal-dialog').addClass('modal-lg');
					if(options.size == 'sm') modal.find('.modal-dialog').addClass('modal-sm');
					modal.find('.modal-title').text(options.title || '');

					var body = modal.find('.modal-body');
					if(options.url) {
						body.append($j('<iframe frameborder="0" style="width: 100%; height: 60vh; border: 0;"></iframe>').attr('src', options.url));
					} else {
						body.html(options.message || '');
					}

					if(options.footer && options.footer.length) {
						var footer = $j('<div class="modal-footer"></div>').appendTo(modal.find('.modal-content'));
						$j.each(options.footer, function(i, b) {
							var button = $j('<button type="button" class="btn"></button>')
								.attr('id', id + '_footer_button_' + i)
								.addClass('btn-' + (b.bs_class || 'default'))
								.html(b.label || '');
							button.on('click', function() {
								if(typeof(b.click) == 'function') b.click.call(this);
								if(b.causes_closing !== false) modal.modal('hide');
							});
							footer.append(button);
						});
					}

					modal.on('hide.bs.modal', function(e) {
						if(typeof(options.beforeClose) == 'function' && options.beforeClose() === false) e.preventDefault();
					});
					modal.on('hidden.bs.modal', function() {
						if(typeof(options.close) == 'function') options.close();
						modal.remove();
					});

					modal.appendTo('body').modal({ show: options.show !== false });
					return id;
				};
			}

			$j(function() {
				// every submit or button input becomes a Bootstrap button with the same type, click handler, name and value
				$j('input[type=submit], input[type=button]').each(function() {
					var input = $j(this);
					var label = input.val();
					var button = document.createElement('button');
					button.className = 'btn btn-primary';
					button.setAttribute('type', input.attr('type'));
					button.setAttribute('onclick', input.attr('onclick') || '');
					button.setAttribute('name', input.attr('name') || '');
					button.setAttribute('value', label);
					button.textContent = label;
					input.replaceWith(button);
				});

				/* fix links inside alerts */
				$j('.alert a:not(.btn)').addClass('alert-link');
			});
		</script>

		<style>
			.dialog-box {
				background-color: white;
				border: 1px solid silver;
				border-radius: 10px 10px 10px 10px;
				box-shadow: 0 3px 100px silver;
				left: 30%;
				padding: 10px;
				position: absolute;
				top: 20%;
				width: 40%;
			}
			.hidden-block {
				display: none;
			}
			.menu-item-icon {
				margin-right: .5em;
			}
			.rtl .menu-item-icon {
				margin-right: inherit !important;
				margin-left: .5em;
			}
			/* a page's heading keeps within a phone's width: smaller, and a word longer than the line broken */
			.admin-area .page-header h1 { overflow-wrap: break-word; }
			@media (max-width: 767px) {
				.admin-area .page-header h1 { font-size: 30px; }
			}
		</style>
	</head>
	<body>
	<div class="admin-area container theme-<?= $theme; ?> <?= getUserThemeCompact(); ?><?= BOOTSTRAP_3D_EFFECTS ? ' theme-3d' : '' ?><?= rtl(' theme-rtl') ?>">

		<!-- top navbar -->
		<?php echo HtmlTemplate::page('
		<nav class="navbar navbar-inverse navbar-fixed-top" role="navigation">
			<div class="navbar-header">
				<button type="button" class="navbar-toggle" data-toggle="collapse" data-target=".navbar-ex1-collapse">
					<span class="sr-only"><%%TRANSLATION(toggle navigation)%%></span>
					<span class="icon-bar"></span>
					<span class="icon-bar"></span>
					<span class="icon-bar"></span>
				</button>
				<a class="navbar-brand" href="pageHome.php"><span class="text-info"><i class="glyphicon glyphicon-cog"></i> <%%TRANSLATION(admin area)%%></span></a>
			</div>

			<div class="collapse navbar-collapse navbar-ex1-collapse">
				<ul class="nav navbar-nav">
					<li class="dropdown">
						<a href="#" class="dropdown-toggle" data-toggle="dropdown"><i class="glyphicon glyphicon-globe"></i> <%%TRANSLATION(groups)%%> <b class="caret"></b></a>
						<ul class="dropdown-menu">
							<li><a href="pageViewGroups.php"><i class="glyphicon menu-item-icon text-info glyphicon-eye-open"></i> <%%TRANSLATION(view groups)%%></a></li>
							<li><a href="pageEditGroup.php"><i class="glyphicon menu-item-icon text-info glyphicon-plus"></i> <%%TRANSLATION(add group)%%></a></li>
							<li class="divider"></li>
							<li><a href="pageEditGroup.php?groupID=<%%ANONYMOUS_GROUP%%>"><i class="glyphicon menu-item-icon text-info glyphicon-user"></i> <%%TRANSLATION(edit anonymous permissions)%%></a></li>
						</ul>
					</li>

					<li class="dropdown">
						<a href="#" class="dropdown-toggle" data-toggle="dropdown"><i class="glyphicon glyphicon-user"></i> <%%TRANSLATION(members)%%> <b class="caret"></b></a>
						<ul class="dropdown-menu">
							<li><a href="pageViewMembers.php"><i class="glyphicon menu-item-icon text-info glyphicon-eye-open"></i> <%%TRANSLATION(view members)%%></a></li>
							<li><a href="pageEditMember.php"><i class="glyphicon menu-item-icon text-info glyphicon-plus"></i> <%%TRANSLATION(add member)%%></a></li>
							<li class="divider"></li>
							<li><a href="pageViewRecords.php"><i class="glyphicon menu-item-icon text-info glyphicon-th"></i> <%%TRANSLATION(view members\' records)%%></a></li>
						</ul>
					</li>

					<li class="dropdown">
						<a href="#" class="dropdown-toggle" data-toggle="dropdown"><i class="glyphicon glyphicon-cog"></i> <%%TRANSLATION(utilities)%%> <b class="caret"></b></a>
						<ul class="dropdown-menu">
', ['ANONYMOUS_GROUP' => intval(sqlValue("select groupID from membership_groups where name='" . makeSafe($adminConfig['anonymousGroup']) . "'"))]); ?>
							<?php if(Authentication::getSuperAdmin()) echo HtmlTemplate::page('
								<li><a href="pageSettings.php"><i class="glyphicon menu-item-icon text-info glyphicon-cog"></i> <%%TRANSLATION(admin settings)%%></a></li>
								<li class="divider"></li>
'); ?>
							<?php echo HtmlTemplate::page('
							{{REBUILD_THUMBNAILS}}
							<li><a href="pageMail.php?sendToAll=1"><i class="glyphicon menu-item-icon text-info glyphicon-envelope"></i> <%%TRANSLATION(mail all users)%%></a></li>
							{{SERVER_STATUS}}
							{{APP_DOCUMENTATION}}
							<li class="divider"></li>
							<li><a href="pageTransferOwnership.php"><i class="glyphicon menu-item-icon text-info glyphicon-transfer"></i> <%%TRANSLATION(ownership batch transfer)%%></a></li>
							{{FIX_RECORD_OWNERS}}
							<li><a href="pageRebuildFields.php"><i class="glyphicon menu-item-icon text-info glyphicon-refresh"></i> <%%TRANSLATION(view or rebuild fields)%%></a></li>
							<li><a href="pageBackupRestore.php"><i class="glyphicon menu-item-icon text-info glyphicon-tasks"></i> <%%TRANSLATION(database backups)%%></a></li>
							<li><a href="../import-csv.php"><i class="glyphicon menu-item-icon text-info glyphicon-upload"></i> <%%TRANSLATION(import CSV)%%></a></li>
							<li><a href="pageQueryLogs.php"><i class="glyphicon menu-item-icon text-info glyphicon-book"></i> <%%TRANSLATION(Query logs)%%></a></li>
							{{INTERACTIVE_SQL}}
							{{UPDATE_CALCULATED_FIELDS}}
						</ul>
					</li>

					<li class="dropdown">
						<a href="#" class="dropdown-toggle" data-toggle="dropdown"><i class="glyphicon glyphicon-plus"></i> <%%TRANSLATION(plugins)%%> <b class="caret"></b></a>
						<ul class="dropdown-menu">
							<li>
								<a href="pageInstallPlugin.php">
									<i class="glyphicon menu-item-icon text-info glyphicon-download-alt"></i>
									<%%TRANSLATION(Install a plugin)%%>
								</a>
							</li>
'); ?>
							<?php
								$plugins = get_plugins();
								foreach($plugins as $plugin) {
									if(empty($pluginsSeparator)) {
										echo '<li class="divider"></li>';
										$pluginsSeparator = true;
									}

									// the plugin's picture, else its glyph, then its title as text
									$pluginIcon = '';
									if(!empty($plugin['glyphicon'])) $pluginIcon = '<i class="glyphicon glyphicon-<%%GLYPH%%>"></i> ';
									if(!empty($plugin['icon'])) $pluginIcon = '<img class="rspacer-md" src="<%%SRC%%>"> ';
									echo HtmlTemplate::render('<li><a target="_blank" href="<%%HREF%%>">' . $pluginIcon . '<%%TITLE%%></a></li>', [
										'HREF' => $plugin['admin_path'],
										'GLYPH' => $plugin['glyphicon'] ?? '',
										'SRC' => empty($plugin['icon']) ? '' : "{$plugin['admin_path']}/{$plugin['icon']}",
										'TITLE' => isset($plugin['title']) ? (string) $plugin['title'] : '',
									]);
								}
							?>
						<?php echo HtmlTemplate::page('
						</ul>
					</li>
				</ul>

				<div class="navbar-right flip">
					<a href="<%%HOME%%>index.php" class="btn btn-success navbar-btn"><%%TRANSLATION(user\'s area)%%></a>
					<a href="<%%HOME%%>index.php?signOut=1" class="btn btn-warning navbar-btn sign-out-link"><i class="glyphicon glyphicon-log-out"></i> <%%TRANSLATION(sign out)%%></a>
				</div>
			</div>
		</nav>
', ['HOME' => PREPEND_PATH]); ?>

		<?php echo sign_out_script(); ?>
		<script>
			/* periodically check if user is still signed in */
			setInterval(function() {
				$j.ajax({
					url: '<?= PREPEND_PATH ?>ajax_check_login.php',
					type: 'GET',
					success: function(username) {
						if(username.length === 0)
							window.location = '<?= PREPEND_PATH ?>index.php?signIn=1';
					}
				});
			}, 60000);
		</script>

		<?php echo handle_maintenance(true); ?>

		<div style="height: 80px;"></div>

		<?php echo Notification::placeholder(); ?>

		<?php echo WindowMessages::getHtml(); ?>

		<!-- tool tips support -->
		<div id="TipLayer" style="visibility:hidden;position:absolute;z-index:1000;top:-100"></div>
		<script src="toolTipData.js"></script>
		<!-- /tool tips support -->

		<?php
			// the settings page is where the default password gets changed, so it shows no warning
			if(!strstr($_SERVER['PHP_SELF'], 'pageSettings.php') && isset($adminConfig['adminPassword']) && password_match('admin', $adminConfig['adminPassword'])) {
				?>
				<div class="alert alert-danger">
					<p><strong><?php echo $Translation['attention']; ?></strong></p>
					<p><?php echo ($adminConfig['adminUsername'] == 'admin' ? $Translation['security risk admin'] : $Translation['security risk']); ?></p>
				</div>
				<?php
			}
		?>

