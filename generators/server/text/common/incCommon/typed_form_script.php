<?php
	/**
	 * The script that gives the form of $table's record $id ('' for a new one) back what was typed
	 * into it before the save that the server refused (see DataList::typedFormReference()): every
	 * value in its field, the refused fields marked with their messages, the uploads whose files
	 * must be chosen again. '' when the request names no such save of this form.
	 */
	function typed_form_script($table, $id) {
		$ref = Request::text('typed_ref');
		if($ref === '' || !isset($_SESSION['typed_forms'][$ref]) || !is_array($_SESSION['typed_forms'][$ref])) return '';
		$typed = $_SESSION['typed_forms'][$ref];
		if(($typed['table'] ?? null) !== $table || (string) ($typed['id'] ?? '') !== (string) $id) return '';
		unset($_SESSION['typed_forms'][$ref]);

		$form = [
			'values' => (array) ($typed['values'] ?? []),
			'errors' => (array) ($typed['errors'] ?? []),
			'files' => array_values((array) ($typed['files'] ?? [])),
		];
		// in UTF-8 as typed: a character that the application's encoding lacks comes back as itself
		$json = json_encode(Charset::typed($form), JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP | JSON_INVALID_UTF8_SUBSTITUTE);
		if($json === false) return '';

		return "\n<script>Dravona.restoreTypedForm({$json});</script>\n";
	}
