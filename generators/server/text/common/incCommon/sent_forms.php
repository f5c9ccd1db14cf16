<?php
	/**
	 * The hidden box that an editable detail-view form carries: a name of its own for this showing
	 * of the form. A new record that the form sends is stored once however often the same form is
	 * sent (see sent_form_record()).
	 */
	function sent_form_input() {
		return '<input type="hidden" name="dv_instance" value="' . bin2hex(random_bytes(16)) . '">';
	}

	/** The name of the showing of the form that the request sends (dv_instance), '' where it names none. */
	function sent_form_instance() {
		$instance = Request::text('dv_instance');
		return preg_match('/^[0-9a-f]{32}$/', $instance) ? $instance : '';
	}

	/**
	 * The fingerprint of what the request sends: its fields, but for the token against cross-site
	 * requests, and each file's name, size and bytes.
	 */
	function sent_form_fingerprint() {
		$values = $_POST;
		unset($values['csrf_token']);
		ksort($values);
		$files = [];
		foreach($_FILES as $name => $file) {
			if(!is_array($file) || !isset($file['error']) || is_array($file['error']) || $file['error'] == UPLOAD_ERR_NO_FILE) continue;
			$tmp = (string) ($file['tmp_name'] ?? '');
			$files[(string) $name] = [(string) ($file['name'] ?? ''), (int) ($file['size'] ?? 0), (string) $file['error'],
				($tmp !== '' && is_uploaded_file($tmp) ? (string) md5_file($tmp) : '')];
		}
		ksort($files);
		return md5(serialize([$values, $files]));
	}

	/**
	 * The key of the record of $table that the same showing of a form stored before with the same
	 * values and files, while that record still exists: the form sent again (its first answer lost
	 * on the way, the page gone back to and sent again) adds no record of its own. null where this
	 * sending stores a record. A form whose values changed since, or that names no showing, stores
	 * what it sends. The session holds the forms it sent (requests of one session run one at a time,
	 * so a second sending waits for the first one's answer to be kept).
	 */
	function sent_form_record($table) {
		$instance = sent_form_instance();
		if($instance === '' || session_status() != PHP_SESSION_ACTIVE) return null;
		$sent = $_SESSION['sent_forms'][$instance] ?? null;
		if(!is_array($sent) || ($sent['table'] ?? null) !== $table || ($sent['fingerprint'] ?? null) !== sent_form_fingerprint()) return null;
		$id = (string) ($sent['id'] ?? '');
		if($id === '' || !is_array(stored_record($table, $id))) return null;
		return $id;
	}

	/** Keeps in the session that the request's showing of a form stored the record $id of $table. */
	function keep_sent_form_record($table, $id) {
		$instance = sent_form_instance();
		if($instance === '' || session_status() != PHP_SESSION_ACTIVE) return;
		$sent = (isset($_SESSION['sent_forms']) && is_array($_SESSION['sent_forms']) ? $_SESSION['sent_forms'] : []);
		unset($sent[$instance]);
		$sent[$instance] = ['table' => (string) $table, 'id' => (string) $id, 'fingerprint' => sent_form_fingerprint()];
		// the latest few only
		$_SESSION['sent_forms'] = array_slice($sent, -20, null, true);
	}
