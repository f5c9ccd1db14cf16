<?php
	function showNotifications($msg = '', $class = '', $fadeout = true) {
		global $Translation;

		$notify_template = '';
		// the message of a failed save, left in the session under the reference that the address
		// carries: an address cannot bring a text of its own. It is text (it may quote the value as
		// typed), shown as it is.
		$error_detail = '';
		$error_ref = Request::text('error_ref');
		if($error_ref !== '' && isset($_SESSION['save_errors'][$error_ref])) {
			$error_detail = (string) $_SESSION['save_errors'][$error_ref];
			unset($_SESSION['save_errors'][$error_ref]);
		}
		$error_detail = ($error_detail !== '' ? HtmlTemplate::render('<div class="text-bold"><%%DETAIL%%></div>', ['DETAIL' => $error_detail]) : '');

		if(!$msg) {
			$status_keys = [
				'record-added-warning' => [$Translation['new record saved'] . $error_detail, 'alert-warning', false],
				'record-added-ok' => [$Translation['new record saved'], 'alert-success', $fadeout],
				'record-added-error' => [$Translation["Couldn't save the new record"] . $error_detail, 'alert-danger', false],
				'record-updated-ok' => [$Translation['record updated'], 'alert-success', $fadeout],
				'record-updated-error' => [$Translation["Couldn't save changes to the record"] . $error_detail, 'alert-danger', false],
				'record-deleted-ok' => [$Translation['The record has been deleted successfully'], 'alert-success', $fadeout],
				'record-deleted-error' => [$Translation["Couldn't delete this record"] . $error_detail, 'alert-danger', false],
			];

			$found = false;
			foreach($status_keys as $key => $notification) {
				if(!Request::val($key)) continue;
				list($msg, $class, $fadeout) = $notification;
				$found = true;
				break;
			}
			if(!$found) return '';
		}

		$id = 'notification-' . rand();

		// the message is the application's own markup
		return HtmlTemplate::render(<<<'HTML'
		<div id="<%%ID%%>" class="alert alert-dismissable <%%CLASS%%>" style="opacity: 1; padding-top: 6px; padding-bottom: 6px; animation: fadeIn 1.5s ease-out; z-index: 2500; position: relative;">
			<button type="button" class="close" data-dismiss="alert" aria-hidden="true">&times;</button>
			<%%MSG%%>
		</div>
		<script>
			$j(function() {
				var autoDismiss = <%%AUTO_DISMISS%%>,
					embedded = !$j('nav').length,
					messageDelay = 10, fadeDelay = 1.5;

				if(!autoDismiss) {
					if(embedded)
						$j('#<%%ID%%>').before('<div class="modal-top-spacer"></div>');
					else
						$j('#<%%ID%%>').css({ margin: '0 0 1rem' });

					return;
				}

				// below code runs only in case of autoDismiss

				// the notice takes room of its own: it covers no button of the page while it shows,
				// and gives the room back once it has faded
				if(embedded)
					$j('#<%%ID%%>').css({ margin: '1rem 0 1rem' });
				else
					$j('#<%%ID%%>').css({ margin: '0 0 1rem' });

				setTimeout(function() {
					$j('#<%%ID%%>').css({ animation: 'fadeOut ' + fadeDelay + 's ease-out' });
				}, messageDelay * 1000);

				setTimeout(function() {
					$j('#<%%ID%%>').css({ visibility: 'hidden' }).slideUp();
				}, (messageDelay + fadeDelay) * 1000);
			})
		</script>
		<style>
			@keyframes fadeIn {
				0% { opacity: 0; }
				100% { opacity: 1; }
			}
			@keyframes fadeOut {
				0% { opacity: 1; }
				100% { opacity: 0; }
			}
		</style>


HTML, ['ID' => $id, 'MSG' => SafeHtml::from($msg), 'CLASS' => $class, 'AUTO_DISMISS' => ($fadeout ? 'true' : 'false')]);
	}
