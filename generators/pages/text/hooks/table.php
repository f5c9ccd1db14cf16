<?php
	// For help on using hooks, please refer to {{HOOKS_HELP}}

	function {{TABLE}}_init(&$options, $memberInfo, &$args) {

		return TRUE;
	}

	function {{TABLE}}_header($contentType, $memberInfo, &$args) {
		$header='';

		switch($contentType) {
			case 'tableview':
				$header='';
				break;

			case 'detailview':
				$header='';
				break;

			case 'tableview+detailview':
				$header='';
				break;

			case 'print-tableview':
				$header='';
				break;

			case 'print-detailview':
				$header='';
				break;

			case 'filters':
				$header='';
				break;
		}

		return $header;
	}

	function {{TABLE}}_footer($contentType, $memberInfo, &$args) {
		$footer='';

		switch($contentType) {
			case 'tableview':
				$footer='';
				break;

			case 'detailview':
				$footer='';
				break;

			case 'tableview+detailview':
				$footer='';
				break;

			case 'print-tableview':
				$footer='';
				break;

			case 'print-detailview':
				$footer='';
				break;

			case 'filters':
				$footer='';
				break;
		}

		return $footer;
	}

	function {{TABLE}}_before_insert(&$data, $memberInfo, &$args) {

		return TRUE;
	}

	function {{TABLE}}_after_insert($data, $memberInfo, &$args) {

		return TRUE;
	}

	function {{TABLE}}_before_update(&$data, $memberInfo, &$args) {

		return TRUE;
	}

	function {{TABLE}}_after_update($data, $memberInfo, &$args) {

		return TRUE;
	}

	function {{TABLE}}_before_delete($selectedID, &$skipChecks, $memberInfo, &$args) {

		return TRUE;
	}

	function {{TABLE}}_after_delete($selectedID, $memberInfo, &$args) {

	}

	function {{TABLE}}_dv($selectedID, $memberInfo, &$html, &$args) {

	}

	function {{TABLE}}_csv($query, $memberInfo, &$args) {

		return $query;
	}
	function {{TABLE}}_batch_actions(&$args) {

		return [];
	}
