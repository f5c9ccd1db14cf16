<?php
	/*
	 * Usage:
	 *
	 *   // once per page, before any notification
	 *   echo Notification::placeholder();
	 *
	 *   // one call per notification
	 *   echo Notification::show([
	 *     'message' => 'Record saved.', // HTML
	 *     'class' => 'success', // alert state: success, danger, warning, info or default
	 *     'dismiss_seconds' => 10, // hide the notification after this many seconds
	 *     'dismiss_days' => 3, // once closed, don't show it again in this browser for this many days (needs an id)
	 *     'id' => 'my-notification', // identifies the notification
	 *   ]);
	 */
	class Notification {
		protected static $placeholder_id; /* to force a single notifcation placeholder */

		protected function __construct() {} /* to prevent initialization */

		public static function placeholder() {
			if(self::$placeholder_id) return ''; // output placeholder only once

			self::$placeholder_id = 'notifcation-placeholder-' . rand(10000000, 99999999);

			ob_start();
			?>

			<div class="notifcation-placeholder" id="<?php echo self::$placeholder_id; ?>"></div>
			<script>
				$j(function() {
					if(window.show_notification != undefined) return;

					window.show_notification = function(options) {
						var dismiss_class = '';
						var dismiss_icon = '';
						var storage_key = 'hide_notification_' + options.id;
						var notif_id = 'notifcation-' + Math.ceil(Math.random() * 1000000);

						/* apply provided id only if no other element has it */
						if(options.id != undefined && !document.getElementById(String(options.id))) notif_id = String(options.id);

						/* don't show a notification that the user closed within its dismiss_days */
						try {
							var hide_until = parseInt(localStorage.getItem(storage_key) || '0', 10);
							if(hide_until > Date.now()) return;
						} catch(e) { /* no local storage: always show */ }

						if(options.dismiss_seconds > 0 || options.dismiss_days > 0) {
							dismiss_class = ' alert-dismissible';
							dismiss_icon = '<button type="button" class="close" data-dismiss="alert">&times;</button>';
						}

						/* remove notifications that closed themselves earlier */
						$j('.alert-dismissible.invisible').remove();

						var notif = $j('<div></div>')
							.attr('id', notif_id)
							.addClass('alert alert-' + options['class'] + dismiss_class)
							.html(dismiss_icon + options.message)
							.appendTo('#<?php echo self::$placeholder_id; ?>');

						if(options.dismiss_seconds > 0) {
							setTimeout(function() {
								notif.addClass('invisible');
							}, options.dismiss_seconds * 1000);
						}

						if(options.dismiss_days > 0) {
							notif.on('closed.bs.alert', function() {
								try {
									localStorage.setItem(storage_key, String(Date.now() + options.dismiss_days * 86400 * 1000));
								} catch(e) { /* no local storage: nothing to remember */ }
							});
						}
					};
				})
			</script>

			<?php
			return ob_get_clean();
		}

		protected static function default_options(&$options) {
			if(!isset($options['message'])) $options['message'] = 'Notification::show() called without a message!';

			if(!isset($options['class'])) $options['class'] = 'default';

			if(!isset($options['dismiss_seconds']) || isset($options['dismiss_days'])) $options['dismiss_seconds'] = 0;

			if(!isset($options['dismiss_days'])) $options['dismiss_days'] = 0;

			if(!isset($options['id'])) {
				$options['id'] = 0;
				$options['dismiss_days'] = 0;
			}
		}

		/**
		 * @return string  JavaScript code that shows the notification when the page is ready
		 */
		public static function show($options = []) {
			self::default_options($options);

			// hex escapes keep the options from ending the script element early
			$json = json_utf8($options, JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT);

			ob_start();
			?>
			<script>
				$j(function() {
					show_notification(<?php echo $json; ?>);
				})
			</script>
			<?php

			return ob_get_clean();
		}
	}
