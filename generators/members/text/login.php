<?php
	if(!isset($Translation)) { @header('Location: index.php?signIn=1'); exit; }
	if(MULTI_TENANTS) redirect(SaaS::loginUrl(), true);

	include_once(__DIR__ . '/header.php');

	$guestTables = getTableList();
?>

<?php if(Request::val('loginFailed')) { ?>
	<div class="alert alert-danger"><?php echo $Translation['login failed']; ?></div>
<?php } ?>

<div class="row">
	<div class="col-sm-6 col-lg-8" id="login_splash">
		<!-- customized splash content here -->
	</div>
	<div class="col-sm-6 col-lg-4">
		<div class="panel panel-success">

			<div class="panel-heading">
				<h1 class="panel-title"><strong><?php echo $Translation['sign in here']; ?></strong></h1>
			</div>

			<div class="panel-body">
				<?php if(sqlValue("SELECT COUNT(1) from `membership_groups` WHERE `allowSignup`=1")) { ?>
					<a class="btn btn-success btn-lg pull-right" href="membership_signup.php"><?php echo $Translation['sign up']; ?></a>
					<div class="clearfix"></div>
				<?php } ?>

				<form method="post" action="index.php">
					<?php echo csrf_token(); ?>
					<div class="form-group">
						<label class="control-label" for="username"><?php echo $Translation['username']; ?></label>
						<input class="form-control" name="username" id="username" type="text" placeholder="<?php echo html_attr($Translation['username']); ?>" required>
					</div>
					<div class="form-group">
						<label class="control-label" for="password"><?php echo $Translation['password']; ?></label>
						<input class="form-control" name="password" id="password" type="password" placeholder="<?php echo html_attr($Translation['password']); ?>" required>
						<span class="help-block"><?php echo $Translation['forgot password']; ?></span>
					</div>
					<?php if(Authentication::signInNeedsCaptcha()) { /* the name has failed too often: the captcha first */ ?>
						<div class="form-group" id="signin-captcha">
							<label class="control-label" for="captcha_answer"><?php echo $Translation['captcha label']; ?></label>
							<img src="<?php echo html_attr(Captcha::newImage()); ?>" alt="captcha" width="150" height="50" class="img-thumbnail center-block">
							<input class="form-control" name="<?php echo html_attr(Captcha::FIELD); ?>" id="captcha_answer" type="text" autocomplete="off" required>
						</div>
					<?php } ?>
					<div class="checkbox">
						<label class="control-label" for="rememberMe">
							<input type="checkbox" name="rememberMe" id="rememberMe" value="1">
							<?php echo $Translation['remember me']; ?>
						</label>
					</div>

					<div class="row">
						<div class="col-sm-offset-3 col-sm-6">
							<button name="signIn" type="submit" id="submit" value="signIn" class="btn btn-primary btn-lg btn-block"><?php echo $Translation['sign in']; ?></button>
						</div>
					</div>
				</form>
			</div>

			<?php if(is_array($guestTables) && count($guestTables)) { /* the guest may open some table */ ?>
				<div class="panel-footer">
					<a href="index.php"><i class="glyphicon glyphicon-user text-muted"></i> <?php echo $Translation['continue browsing as guest']; ?></a>
				</div>
			<?php } ?>

		</div>
	</div>
</div>

<script>document.getElementById('username').focus();</script>

<?php include_once(__DIR__ . '/footer.php');
