<?php
	$memberUrl = urlencode((string) $memberID);
	$safe_anonGroup = makeSafe($anonGroup, false);
	$textWithoutName = function($text) {
		return str_ireplace(["'", '"', '<memberid>'], '', $text);
	};
	$jsonFlags = JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT;
?>
<div class="page-header">
	<h1>
		<?php if($memberID) { ?>
			<?php echo str_replace('<MEMBERID>', '<span class="text-primary">' . htmlspecialchars($memberID) . '</span>', $Translation['edit member']); ?>
		<?php } else { ?>
			<?php echo $Translation['add new member'] . htmlspecialchars((string) $addend); ?>
		<?php } ?>

		<div class="pull-right flip">
			<div class="btn-group">
				<a href="pageViewMembers.php" class="btn btn-default btn-lg">
					<i class="glyphicon glyphicon-arrow-left"></i>
					<span class="hidden-xs hidden-sm"><?php echo $Translation['back to members']; ?></span>
				</a>
				<?php if($memberID) { ?>
					<a href="pageViewRecords.php?memberID=<?php echo $memberUrl; ?>" class="btn btn-default btn-lg">
						<i class="glyphicon glyphicon-th"></i>
						<span class="hidden-xs hidden-sm"><?php echo $Translation['View member records']; ?></span>
					</a>
					<a href="pageMail.php?memberID=<?php echo $memberUrl; ?>" class="btn btn-default btn-lg">
						<i class="glyphicon glyphicon-envelope"></i>
						<span class="hidden-xs hidden-sm"><?php echo $Translation['send message to member']; ?></span>
					</a>
				<?php } ?>
			</div>
		</div>
		<div class="clearfix"></div>
	</h1>
</div>

<div style="height: 3em;"></div>

<?php if($superadmin) { ?>
	<div class="alert alert-warning text-center"><?php echo $Translation['admin member']; ?></div>
<?php } ?>

<form method="post" action="pageEditMember.php" class="form-horizontal">
	<?php echo csrf_token(); ?>
	<input type="hidden" name="oldMemberID" value="<?php echo html_attr($memberID); ?>">

	<?php if(!$superadmin) { ?>
		<div class="form-group">
			<label for="memberID" class="control-label label-classes"><?php echo $Translation['member username']; ?></label>
			<div class="input-classes">
				<input type="text" class="form-control" name="memberID" id="memberID" value="<?php echo html_attr($memberID); ?>" autofocus>
				<div class="input-group hidden" id="memberID-input-group">
					<span class="input-group-btn">
						<button type="button" class="btn btn-default"><i class="glyphicon glyphicon-pencil"></i></button>
					</span>
				</div>
				<span class="help-block hidden" id="username-available"><i class="glyphicon glyphicon-ok"></i> <?php echo $textWithoutName($Translation['user available']); ?></span>
				<span class="help-block hidden" id="username-not-available"><i class="glyphicon glyphicon-remove"></i> <?php echo $textWithoutName($Translation['username invalid']); ?></span>
			</div>
		</div>

		<div class="row password-hider vspacer-lg hidden">
			<div class="label-classes"></div>
			<div class="input-classes">
				<button type="button" class="btn btn-default"><i class="glyphicon glyphicon-pencil"></i> <?php echo $Translation['Update password']; ?></button>
			</div>
		</div>

		<div class="form-group">
			<label for="password" class="control-label label-classes"><?php echo $Translation['password']; ?></label>
			<div class="input-classes">
				<input type="password" class="form-control" name="password" id="password" autocomplete="new-password" value="">
				<?php if($memberID) { ?>
					<span class="help-block"><?php echo $Translation['change password']; ?></span>
				<?php } ?>
			</div>
		</div>

		<div class="form-group">
			<label for="confirmPassword" class="control-label label-classes"><?php echo $Translation['confirm password']; ?></label>
			<div class="input-classes">
				<input type="password" class="form-control" name="confirmPassword" id="confirmPassword" autocomplete="new-password" value="">
			</div>
		</div>

		<div class="form-group">
			<label for="email" class="control-label label-classes"><?php echo $Translation['email']; ?></label>
			<div class="input-classes">
				<input type="email" class="form-control" name="email" id="email" value="<?php echo html_attr((string) $email); ?>" required>
			</div>
		</div>

		<div class="form-group">
			<label for="groupID" class="control-label label-classes"><?php echo $Translation['group']; ?></label>
			<div class="input-classes">
				<?php echo bootstrapSQLSelect('groupID', "select groupID, name from membership_groups where name!='{$safe_anonGroup}' order by name", $groupID); ?>
				<?php echo $userPermissionsNote; ?>
			</div>
		</div>

		<div class="form-group">
			<div class="label-classes"></div>
			<div class="input-classes">
				<div class="checkbox">
					<label><input type="checkbox" name="isApproved" value="1"<?php echo ($isApproved || !$memberID ? ' checked' : ''); ?>> <?php echo $Translation['approved']; ?></label>
				</div>
			</div>
		</div>

		<div class="form-group">
			<div class="label-classes"></div>
			<div class="input-classes">
				<div class="checkbox">
					<label><input type="checkbox" name="isBanned" value="1"<?php echo ($isBanned ? ' checked' : ''); ?>> <?php echo $Translation['banned']; ?></label>
				</div>
			</div>
		</div>
	<?php } ?>

	<?php for($i = 1; $i <= 4; $i++) { ?>
		<?php if(empty($adminConfig["custom{$i}"])) continue; ?>
		<div class="form-group">
			<label for="custom<?php echo $i; ?>" class="control-label label-classes"><?php echo htmlspecialchars((string) $adminConfig["custom{$i}"]); ?></label>
			<div class="input-classes">
				<input type="text" class="form-control" name="custom<?php echo $i; ?>" id="custom<?php echo $i; ?>" value="<?php echo isset($customs[$i]) ? $customs[$i] : ''; ?>">
			</div>
		</div>
	<?php } ?>

	<div class="form-group">
		<label for="comments" class="control-label label-classes"><?php echo $Translation['comments']; ?></label>
		<div class="input-classes">
			<textarea class="form-control" name="comments" id="comments" rows="10"><?php echo $comments; ?></textarea>
		</div>
	</div>

	<div class="form-group">
		<div class="label-classes"></div>
		<div class="input-classes">
			<button type="button" id="saveChanges" class="btn btn-primary btn-lg"><i class="glyphicon glyphicon-ok"></i> <?php echo $Translation['save changes']; ?></button>
			<?php if($memberID) { ?>
				<a href="pageEditMember.php?memberID=<?php echo $memberUrl; ?>" class="btn btn-warning btn-lg"><i class="glyphicon glyphicon-remove"></i> <?php echo $Translation['cancel']; ?></a>
				<a href="pageViewMembers.php" class="btn btn-default btn-lg"><i class="glyphicon glyphicon-arrow-left"></i> <?php echo $Translation['back to members']; ?></a>
			<?php } else { ?>
				<a href="pageViewMembers.php" class="btn btn-warning btn-lg"><i class="glyphicon glyphicon-remove"></i> <?php echo $Translation['cancel']; ?></a>
			<?php } ?>
		</div>
	</div>
</form>

<style>
	#username-available, #username-not-available { cursor: pointer; }
</style>

<script>
	$j(function() {
		var texts = {
			passwordMismatch: <?php echo json_encode($Translation['password mismatch'], $jsonFlags); ?>,
			emailInvalid: <?php echo json_encode($Translation['email invalid'], $jsonFlags); ?>,
			groupInvalid: <?php echo json_encode($Translation['group invalid'], $jsonFlags); ?>,
			fixErrors: <?php echo json_encode($Translation['fix errors before submitting'], $jsonFlags); ?>,
			sureContinue: <?php echo json_encode($Translation['sure continue'], $jsonFlags); ?>
		};
		var new_member = ($j('input[name=oldMemberID]').val() == '');
		var check_request = null;

		var notify = function(id, message, seconds) {
			$j('#' + id).remove();
			show_notification({ message: message, 'class': 'danger', dismiss_seconds: seconds, id: id });
		};

		var check_user = function() {
			if(check_request) check_request.abort();

			var field = $j('#memberID');
			if(!field.length) return;

			var group = field.parents('.form-group');
			var oldMemberID = $j('input[name=oldMemberID]').val();
			var name = field.val();

			if(oldMemberID != '' && oldMemberID === name) {
				$j('#username-available, #username-not-available').addClass('hidden');
				group.removeClass('has-error has-success');
				return;
			}

			if(name == '') {
				$j('#username-not-available').removeClass('hidden');
				group.addClass('has-error');
				return;
			}

			check_request = $j.ajax({
				url: '../checkMemberID.php',
				type: 'GET',
				dataType: 'text',
				data: { memberID: name, currentUser: oldMemberID },
				beforeSend: function() {
					$j('#username-available, #username-not-available').addClass('hidden');
					group.removeClass('has-error has-success');
				},
				success: function(resp) {
					if(String(resp).indexOf('username-available') > -1) {
						$j('#username-available').removeClass('hidden');
						group.addClass('has-success');
					} else {
						$j('#username-not-available').removeClass('hidden');
						group.addClass('has-error');
					}
				}
			});
		};

		var validate_password = function() {
			var pass = $j('#password');
			if(!pass.length) return true;

			var groups = pass.parents('.form-group').add($j('#confirmPassword').parents('.form-group'));
			groups.removeClass('has-error');
			$j('#password-mismatch-alert').remove();

			var p = pass.val(), c = $j('#confirmPassword').val();
			if((p != '' && p !== c) || (p == '' && new_member)) {
				notify('password-mismatch-alert', texts.passwordMismatch, 10);
				groups.addClass('has-error');
				pass.focus();
				return false;
			}

			return true;
		};

		// clears a field's earlier mark and alert; then, unless `valid` accepts its value, marks its
		// group in error, raises the alert and focuses it
		var check_field = function(field, alertId, message, valid) {
			if(!field.length) return true;

			field.parents('.form-group').removeClass('has-error');
			$j('#' + alertId).remove();
			if(valid(field.val())) return true;

			notify(alertId, message, 20);
			field.focus();
			field.parents('.form-group').addClass('has-error');
			return false;
		};

		var validate_email = function() {
			var re = /^(([^<>()\[\]\\.,;:\s@"]+(\.[^<>()\[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$/;
			return check_field($j('#email'), 'invalid-email-alert', texts.emailInvalid, function(value) { return re.test(value); });
		};

		var validate_group = function() {
			return check_field($j('#groupID'), 'invalid-group-alert', texts.groupInvalid, function(value) { return !!value; });
		};

		var disable_existing_member_edits_initially = function() {
			if(new_member) return;

			$j('#email').focus();

			var inputGroup = $j('#memberID-input-group');
			$j('#memberID').prop('disabled', true).prependTo(inputGroup);
			inputGroup.removeClass('hidden');
			inputGroup.find('.input-group-btn button').click(function() {
				$j('#memberID').prop('disabled', false).focus();
			});

			var passwordGroups = $j('#password').parents('.form-group').add($j('#confirmPassword').parents('.form-group'));
			passwordGroups.addClass('hidden');
			$j('.password-hider').removeClass('hidden');
			$j('.password-hider button').click(function() {
				passwordGroups.removeClass('hidden');
				$j('.password-hider').addClass('hidden');
				$j('#password').focus();
			});
		};

		$j('#username-available, #username-not-available').click(function() {
			$j('#memberID').focus();
		});

		$j('#memberID').on('keyup blur', check_user);

		$j(document).ajaxStart(function() {
			$j('#saveChanges').prop('disabled', true);
		}).ajaxStop(function() {
			$j('#saveChanges').prop('disabled', false);
		});

		$j('#saveChanges').click(function() {
			if($j.active) return;

			$j('#general-error-alert').remove();

			if(!validate_password()) return;
			if(!validate_email()) return;
			if(!validate_group()) return;

			check_user();

			var errors = $j('form .form-group.has-error');
			if(errors.length) {
				if(!$j('.notifcation-placeholder .alert:not(.invisible)').length) {
					notify('general-error-alert', texts.fixErrors, 20);
					errors.first().find('input, select, textarea').first().focus();
				}
				return;
			}

			$j('#memberID').prop('disabled', false);
			var form = $j(this).parents('form');
			$j('<input type="hidden" name="saveChanges" value="1">').appendTo(form);
			form.submit();
		});

		$j('#special-permissions').click(function() {
			if(!confirm(texts.sureContinue)) return;
			window.location = 'pageEditMemberPermissions.php?memberID=' + encodeURIComponent($j('input[name=oldMemberID]').val());
		});

		$j('.label-classes').addClass('col-sm-4 col-md-3 col-lg-2 col-lg-offset-2');
		$j('.input-classes').addClass('col-sm-8 col-md-9 col-lg-6');

		disable_existing_member_edits_initially();
	});
</script>

<?php
	include(__DIR__ . '/incFooter.php');
