
			<?php if(!defined('DRAVONA_SETUP')) { ?>
				// register service worker for PWA and improve caching
				if('serviceWorker' in navigator) {
					window.addEventListener('load', function() {
						// a registration that works says nothing; one that fails is a fault worth a line
						navigator.serviceWorker.register('<?= PREPEND_PATH ?>service-worker.js?<?php echo filemtime( __DIR__ . '/service-worker.js'); ?>').then(function() {}, function(err) {
							console.error('ServiceWorker registration failed: ', err);
						});
					});
				}
			<?php } ?>
