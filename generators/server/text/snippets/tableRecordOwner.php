<?php

	/**
	 * Retrieve lookup field name that determines record owner of the given table
	 *
	 * @param string $tn table name
	 * @return string|null lookup field name, or null if default (record owner is user that creates the record)
	 */
	function tableRecordOwner($tn) {
		$owners = [
{{OWNERS}}
		];

		return $owners[$tn] ?? null;
	}

