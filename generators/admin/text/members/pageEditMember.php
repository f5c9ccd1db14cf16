<?php
	require(__DIR__ . '/incCommon.php');

	$groupID = $addend = $superadmin = $email = $isApproved = $isBanned = $customs = $comments = null;

	$GLOBALS['page_title'] = $Translation['view members'];

	$anonMemberID = strtolower((string) $adminConfig['anonymousMember']);
	$anonGroup = $adminConfig['anonymousGroup'];

	// the guest user is no member to edit here
	$requestedMember = new Request('memberID', 'strtolower');
	$requestedOldMember = new Request('oldMemberID', 'strtolower');
	if($anonMemberID !== '' && (same_member_name($requestedMember->raw, $anonMemberID) || same_member_name($requestedOldMember->raw, $anonMemberID)))
		redirect('admin/pageViewMembers.php');

	// the super admin's account: for the super admin alone, to see here and to save
	if(!may_change_member_account($requestedMember->raw) || !may_change_member_account($requestedOldMember->raw))
		refuse_super_admin_account_change();

	include(__DIR__ . '/incHeader.php');

	$memberID = '';
	$eo = [];

	$notice = function($message, $class, $seconds) {
		return Notification::show(['message' => $message, 'class' => $class, 'dismiss_seconds' => $seconds]);
	};

	if(Request::has('saveChanges')) {
		// saving a new or an existing member
		if(!csrf_token(true)) {
			echo $notice($Translation['invalid security token'], 'danger', 5000);
			include(__DIR__ . '/incFooter.php');
		}

		$oldMemberID = $requestedOldMember->sql;
		$password = Authentication::postedPassword(Request::val('password'));
		$typedEmail = Request::val('email');
		$email = isEmail(is_string($typedEmail) ? trim($typedEmail) : null);
		$safeEmail = makeSafe((string) $email);
		// an address typed that is none is refused, not stored as an empty one
		$emailRefused = (!$email && is_string($typedEmail) && trim($typedEmail) !== '');
		$groupID = intval(Request::val('groupID'));
		$isApproved = (Request::val('isApproved') == 1 ? 1 : 0);
		$isBanned = (Request::val('isBanned') == 1 ? 1 : 0);
		$customs = [];
		for($i = 1; $i <= 4; $i++) $customs[$i] = (new Request("custom{$i}"))->sql;
		$comments = (new Request('comments'))->sql;

		$customsSQL = "custom1='{$customs[1]}', custom2='{$customs[2]}', custom3='{$customs[3]}', custom4='{$customs[4]}'";

		// the texts the form posts, by field; the ones written are checked as every form's texts are: a
		// character that the application's character set lacks comes as a numeric reference
		// (&#128512;), refused by the field's name rather than stored so
		$writtenTexts = [];
		foreach(['custom1', 'custom2', 'custom3', 'custom4', 'comments'] as $field)
			if(is_string($value = Request::val($field, null))) $writtenTexts[$field] = $value;
		Request::useCaptions(member_value_captions());
		// ... and a value longer than its column holds is refused by its name too, never cut short (the
		// address only where this save writes the one typed)
		$emailWritten = $email;
		$lackedRefusal = function() use (&$writtenTexts, &$emailWritten, &$superadmin, $notice, $Translation) {
			$errors = Request::inputErrors($writtenTexts);
			if(!$errors) $errors = member_value_errors($writtenTexts + (is_string($emailWritten) && !$superadmin ? ['email' => $emailWritten] : []));
			if(!$errors) return;
			echo $notice("{$Translation['error:']} " . Charset::html(reset($errors)), 'danger', 5000);
			include(__DIR__ . '/incFooter.php');
			exit;
		};

		if(!$oldMemberID) {
			// a new member: a name that may be taken, a password by the members' rule, an address no
			// other member has
			$refusal = username_refusal($requestedMember->raw);
			$memberID = ($refusal === '' ? is_allowed_username($requestedMember->raw) : false);
			if(!$memberID && $refusal === '') $refusal = 'username rules';
			if($refusal === '') $refusal = (string) Authentication::newPasswordRefusal($password);
			if($refusal === '' && $emailRefused) $refusal = 'email invalid';
			if($refusal === '' && $email && email_in_use($email)) $refusal = 'email in use';
			if($refusal !== '') {
				echo $notice("{$Translation['error:']} {$Translation[$refusal]}", 'danger', 5000);
				include(__DIR__ . '/incFooter.php');
			}
			$lackedRefusal();

			$passwordHash = password_hash($password, PASSWORD_DEFAULT);
			$signupDate = @date('Y-m-d');

			sql(
				"INSERT INTO membership_users SET " .
				"memberID='{$memberID}', passMD5='{$passwordHash}', email='{$safeEmail}', signupDate='{$signupDate}', " .
				"groupID='{$groupID}', isBanned='{$isBanned}', isApproved='{$isApproved}', " .
				"{$customsSQL}, comments='{$comments}'",
				$eo
			);

			// no remembered sign-in of an earlier member of that name signs in the new one
			RememberMe::forgetMember($memberID);

			if($isApproved) tell_member_approved($memberID);

			redirect("admin/pageEditMember.php?memberID={$memberID}&new_member=1");
		}

		// an existing member, as stored now; one deleted meanwhile (by another administrator) is not
		// saved, nor made again
		$storedRes = sql("select email, groupID, isApproved, isBanned, comments from membership_users where lcase(memberID)='{$oldMemberID}'", $eo);
		$storedMember = ($storedRes ? db_fetch_assoc($storedRes) : false);
		if(!$storedMember) {
			echo $notice($Translation['member not found'], 'danger', 5000);
			include(__DIR__ . '/incFooter.php');
		}

		// a field that the form sends as it was drawn (drawnValues) was left as it was: it keeps what
		// is stored now, so that a ban, an approval, a group or an address that another administrator
		// set since the form was opened is not undone by this save. A request without the mark (a
		// script) writes what it sends.
		$drawn = json_decode(Request::text('drawnValues'), true);
		if(is_array($drawn)) {
			$untouched = function($field, $posted, $oneLine = false) use ($drawn) { return field_untouched($drawn, $field, $posted, $oneLine); };
			if($untouched('email', $typedEmail ?? '', true)) {
				$email = (string) $storedMember['email'];
				$safeEmail = makeSafe($email);
				$emailRefused = false;
				$emailWritten = false;
			}
			if($untouched('groupID', $groupID)) $groupID = intval($storedMember['groupID']);
			if($untouched('isApproved', $isApproved)) $isApproved = intval($storedMember['isApproved']);
			if($untouched('isBanned', $isBanned)) $isBanned = intval($storedMember['isBanned']);
			if($untouched('comments', Request::val('comments'))) {
				$comments = makeSafe((string) $storedMember['comments']);
				unset($writtenTexts['comments']);
			}
		}

		// an existing member: a custom field that the form did not show (it shows those the settings
		// name) or sent as it was drawn keeps what is stored now, another administrator's change since
		// the form was opened included. Without the form's mark (a script), one sent as it would show
		// what is stored (a one-line box drops line breaks and shows none as empty, and the request
		// comes trimmed) keeps it too.
		$storedRes = sql("select custom1, custom2, custom3, custom4 from membership_users where lcase(memberID)='{$oldMemberID}'", $eo);
		$storedCustoms = ($storedRes ? db_fetch_row($storedRes) : false);
		if($storedCustoms) {
			$customsSQL = 'custom1=custom1';
			for($i = 1; $i <= 4; $i++) {
				$value = Request::val("custom{$i}", null);
				if(!is_string($value)) continue;
				if(is_array($drawn) && array_key_exists("custom{$i}", $drawn)) {
					if(field_untouched($drawn, "custom{$i}", $value, true)) { unset($writtenTexts["custom{$i}"]); continue; }
				} elseif($value === trim(str_replace(["\r", "\n"], '', (string) $storedCustoms[$i - 1]))) {
					unset($writtenTexts["custom{$i}"]);
					continue;
				}
				$customsSQL .= ", custom{$i}='{$customs[$i]}'";
			}
		}

		$memberID = $requestedMember->sql;

		// the super admin keeps his name; his password and e-mail come from the admin settings
		$superadmin = is_super_admin_name($requestedOldMember->raw);
		if($superadmin) $memberID = makeSafe(strtolower((string) $adminConfig['adminUsername']), false);

		// a new name must be allowed and free; a new password follows the members' rule, and the
		// address is no other member's
		$refusal = '';
		if($oldMemberID != $memberID) {
			$refusal = username_refusal($requestedMember->raw);
			$memberID = ($refusal === '' ? is_allowed_username($requestedMember->raw) : false);
		}
		if(!$memberID && $refusal === '') $refusal = 'username rules';
		if($refusal === '' && !$superadmin && $password !== '') $refusal = (string) Authentication::newPasswordRefusal($password);
		// an administrator keeps his own access (the super admin's account is kept approved and unbanned below)
		if($refusal === '' && !$superadmin && takes_admin_access($requestedOldMember->raw, ['isBanned' => $isBanned, 'isApproved' => $isApproved, 'groupID' => $groupID])) $refusal = 'own account keeps access';
		if($refusal === '' && !$superadmin && $emailRefused) $refusal = 'email invalid';
		if($refusal === '' && !$superadmin && $email && email_in_use($email, $requestedOldMember->raw)) $refusal = 'email in use';
		if($refusal !== '') {
			echo $notice("{$Translation['error:']} " . ($refusal === 'own account keeps access' ? admin_access_loss_message() : $Translation[$refusal]), 'danger', 5000);
			include(__DIR__ . '/incFooter.php');
		}
		$lackedRefusal();

		$oldIsApproved = sqlValue("select isApproved from membership_users where lcase(memberID)='{$oldMemberID}'");
		$oldGroupID = sqlValue("select groupID from membership_users where lcase(memberID)='{$oldMemberID}'");

		if($superadmin) {
			$passwordChanged = (sqlValue("select passMD5 from membership_users where lcase(memberID)='{$oldMemberID}'") !== (string) $adminConfig['adminPassword']);
			$adminPassword = makeSafe((string) $adminConfig['adminPassword'], false);
			$adminEmail = makeSafe((string) $adminConfig['senderEmail'], false);
			sql(
				"UPDATE membership_users SET " .
				"memberID='{$memberID}', passMD5='{$adminPassword}', email='{$adminEmail}', " .
				"isBanned='0', isApproved='1', " .
				"{$customsSQL}, comments='{$comments}' " .
				"WHERE lcase(memberID)='{$oldMemberID}'",
				$eo
			);
		} else {
			// an empty password keeps the stored one
			$passwordChanged = ($password !== '');
			$passwordSQL = ($password !== '' ? "'" . password_hash($password, PASSWORD_DEFAULT) . "'" : 'passMD5');
			sql(
				"UPDATE membership_users SET " .
				"memberID='{$memberID}', passMD5={$passwordSQL}, email='{$safeEmail}', " .
				"groupID='{$groupID}', isBanned='{$isBanned}', isApproved='{$isApproved}', " .
				"{$customsSQL}, comments='{$comments}' " .
				"WHERE lcase(memberID)='{$oldMemberID}'",
				$eo
			);
		}

		// a new name goes to the member's records, permissions and saved filters too; the remembered
		// sign-ins of the old name end, so that none of them signs in a later member of that name, and
		// the member's key is new, so that nothing signed in under the old name stands for him
		if($oldMemberID != $memberID) {
			move_member_belongings($oldMemberID, $memberID);
			RememberMe::forgetMember($requestedOldMember->raw);
			Authentication::renewMemberKey($memberID);
		}

		// a reset link mailed to the address the member left sets no password
		if(!$superadmin) Authentication::emailSaved($requestedMember->raw, $storedMember['email'], $email);

		// a new password ends the member's sign-ins elsewhere and his remembered ones
		if($passwordChanged) Authentication::passwordChanged($superadmin ? $adminConfig['adminUsername'] : $requestedMember->raw);

		// a new group goes to the member's records
		if($oldGroupID != $groupID && !$superadmin)
			sql("update membership_userrecords set groupID='{$groupID}' where memberID='{$memberID}'", $eo);

		if($isApproved && !$oldIsApproved) tell_member_approved($memberID);

		redirect('admin/pageEditMember.php?saved=1&memberID=' . urlencode($memberID));
	}

	if($requestedMember->raw) {
		// editing a member
		$memberID = $requestedMember->sql;
		$superadmin = is_super_admin_name($requestedMember->raw);
	} elseif(Request::val('groupID')) {
		// adding a member to a group
		$groupID = intval(Request::val('groupID'));
		$group_name = (string) sqlValue("select name from membership_groups where groupID='$groupID'");
		if($group_name) $addend = " to '{$group_name}'";
	}

	if($memberID) {
		$res = sql("select * from membership_users where lcase(memberID)='{$memberID}'", $eo);
		if(!($row = db_fetch_assoc($res))) {
			echo $notice($Translation['member not found'], 'danger', 5000);
			include(__DIR__ . '/incFooter.php');
		}

		$email = $row['email'];
		$groupID = $row['groupID'];
		$isApproved = $row['isApproved'];
		$isBanned = $row['isBanned'];
		$customs = [];
		for($i = 1; $i <= 4; $i++) $customs[$i] = (string) $row["custom{$i}"];
		$comments = (string) $row['comments'];

		$memberHTML = HtmlTemplate::render('<b><i><%%MEMBER%%></i></b>', ['MEMBER' => $memberID]);
		if(Request::has('new_member')) {
			echo $notice(str_replace('<USERNAME>', $memberHTML, $Translation['member added']), 'success', 20);
		} elseif(Request::has('saved')) {
			echo $notice(str_replace('<USERNAME>', $memberHTML, $Translation['member updated']), 'success', 20);
		}
	}

	// which permissions apply to the member, with the way to his special permissions
	$userPermissionsNote = '';
	if($memberID && $groupID != sqlValue("select groupID from membership_groups where name='Admins'")) {
		$note = str_replace('<GROUPID>', intval($groupID), $Translation['user has group permissions']);
		if(sqlValue("select count(1) from membership_userpermissions where memberID='$memberID'") > 0)
			$note = $Translation['user has special permissions'];

		$userPermissionsNote = HtmlTemplate::page(
			'<span class="help-block"><%%NOTE%%></span><button type="button" class="btn btn-danger" id="special-permissions"><%%BUTTON%%></button>',
			['NOTE' => SafeHtml::from($note), 'BUTTON' => $Translation['set user special permissions']]
		);
	}
?>
