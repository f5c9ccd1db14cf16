						<a class="btn btn-success navbar-btn navbar-right hidden-xs" href="<?php echo PREPEND_PATH; ?>index.php?signIn=1"><?php echo $Translation['sign in']; ?></a>
						<p class="navbar-text navbar-right hidden-xs">
							<?php echo $Translation['not signed in']; ?>
						</p>
						<a class="btn btn-success btn-block btn-lg navbar-btn visible-xs" href="<?php echo PREPEND_PATH; ?>index.php?signIn=1">
							<?php echo $Translation['not signed in']; ?>
							<i class="glyphicon glyphicon-chevron-right"></i>
							<?php echo $Translation['sign in']; ?>
						</a>
