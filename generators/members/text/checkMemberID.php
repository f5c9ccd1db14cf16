<?php
	include_once(__DIR__ . '/lib.php');

	$memberID = Request::val('memberID');
	if(!is_string($memberID)) $memberID = '';
	$currentUser = Request::val('currentUser', false);
	if(is_array($currentUser)) $currentUser = false;
	$username = is_allowed_username($memberID, $currentUser);

	if(is_ajax()) {
		echo 'username-' . ($username ? 'available' : 'unavailable');
		exit;
	}

	include_once(__DIR__ . '/header.php');
?>

<style>
	nav, .hidden-print { display: none; }
</style>

<div style="height: 1em;"></div>

<?php if($username) { ?>
	<div class="alert alert-success">
		<i class="glyphicon glyphicon-ok"></i>
		<?php echo str_replace('<MemberID>', '<b>' . html_attr($username) . '</b>', $Translation['user available']); ?>
		<span data-result="username-available"></span>
	</div>
<?php } else { ?>
	<div class="alert alert-danger">
		<i class="glyphicon glyphicon-warning-sign"></i>
		<?php echo str_replace('<MemberID>', '<b>' . html_attr($memberID) . '</b>', $Translation['username invalid']); ?>
		<span data-result="username-unavailable"></span>
	</div>
<?php } ?>

<div class="text-center">
	<input type="button" value="Close" class="btn btn-default btn-lg" onclick="window.close();" autofocus>
</div>

<?php include_once(__DIR__ . '/footer.php');
