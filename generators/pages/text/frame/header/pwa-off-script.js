
			<?php if(!defined('DRAVONA_SETUP')) { ?>
				// the application is no web app: a service worker that an earlier version registered in
				// this browser goes, with the caches it filled, so that no page comes from it any more
				if('serviceWorker' in navigator && navigator.serviceWorker.getRegistrations) {
					(function() {
						var scope = new URL('<?= PREPEND_PATH ?>' || './', location.href).href;
						var cachePrefix = 'dravona-cache|' + encodeURIComponent(new URL(scope).pathname) + '|';
						navigator.serviceWorker.getRegistrations().then(function(registrations) {
							var gone = registrations.filter(function(r) { return r.scope === scope; }).map(function(r) { return r.unregister(); });
							if(window.caches) gone.push(caches.keys().then(function(names) {
								return Promise.all(names.filter(function(n) { return n.indexOf(cachePrefix) === 0; }).map(function(n) { return caches.delete(n); }));
							}));
							return Promise.all(gone);
						}).then(function() {
							document.documentElement.setAttribute('data-service-worker', 'none');
						}, function(err) {
							console.error('ServiceWorker removal failed: ', err);
						});
					})();
				}
			<?php } ?>
