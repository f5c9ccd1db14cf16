
				<ul class="nav navbar-nav">
					<a href="#" class="btn btn-default navbar-btn btn-lg visible-xs hidden-browser exit-pwa" title="<%%TRANSLATION(exit)%%>"><i class="glyphicon glyphicon-remove"></i> <%%TRANSLATION(exit)%%></a>
				</ul>
				<a href="#" class="btn btn-default navbar-btn hidden navbar-right hidden-xs install-pwa-btn" title="<%%TRANSLATION(install mobile app)%%>"><i class="glyphicon glyphicon-cloud-download"></i></a>
				<a href="#" class="btn btn-default btn-block btn-lg navbar-btn hidden hidden-sm hidden-md hidden-lg install-pwa-btn" title="<%%TRANSLATION(install mobile app)%%>"><i class="glyphicon glyphicon-cloud-download"></i> <%%TRANSLATION(install mobile app)%%></a>
				<script>
					$j(function() {
						var deferredPrompt = null;

						window.addEventListener('beforeinstallprompt', function(e) {
							// keep the browser from showing its own prompt; the install buttons show it
							e.preventDefault();
							deferredPrompt = e;

							var silentPeriod = 10 * 86400000; // ten days
							if(Dravona.config.PWAInstallPromptSilentPeriodDays)
								silentPeriod = parseInt(Dravona.config.PWAInstallPromptSilentPeriodDays) * 86400000;

							var dismissedAt = Dravona.localStorage.getItem('PWApromptDismissedAt');
							if(dismissedAt && (Date.now() - dismissedAt) < silentPeriod) return;

							$j('.install-pwa-btn').removeClass('hidden').on('click', function(e) {
								e.preventDefault();
								deferredPrompt.prompt();
								Dravona.localStorage.setItem('PWApromptDismissedAt', Date.now());
							});
						});

						$j('.exit-pwa').on('click', function(e) {
							e.preventDefault();
							window.close();
							alert(Dravona.Translate._map['click mobile home button to exit']);
						});
					});
				</script>
