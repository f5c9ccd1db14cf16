
			<?php if(!defined('DRAVONA_SETUP')) { ?>
				// register service worker for PWA and improve caching
				if('serviceWorker' in navigator) {
					window.addEventListener('load', function() {
						navigator.serviceWorker.register('<?= PREPEND_PATH ?>service-worker.js?<?php echo filemtime( __DIR__ . '/service-worker.js'); ?>').then(function(registration) {
							console.info('ServiceWorker registration successful with scope: ', registration.scope);
						}, function(err) {
							console.error('ServiceWorker registration failed: ', err);
						});
					});
				}
			<?php } ?>
