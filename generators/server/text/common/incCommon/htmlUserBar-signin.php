						<a class="btn btn-success navbar-btn navbar-right hidden-xs" href="<%%PREPEND_PATH%%>index.php?signIn=1"><%%TRANSLATION(sign in)%%></a>
						<p class="navbar-text navbar-right hidden-xs">
							<%%TRANSLATION(not signed in)%%>
						</p>
						<a class="btn btn-success btn-block btn-lg navbar-btn visible-xs" href="<%%PREPEND_PATH%%>index.php?signIn=1">
							<%%TRANSLATION(not signed in)%%>
							<i class="glyphicon glyphicon-chevron-right"></i>
							<%%TRANSLATION(sign in)%%>
						</a>
