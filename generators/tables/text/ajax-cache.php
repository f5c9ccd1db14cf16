<?php
	// included by the table's record script only; asked for directly, it sends the visitor home
	if(basename($_SERVER['SCRIPT_FILENAME'] ?? $_SERVER['SCRIPT_NAME'] ?? '') == basename(__FILE__)) {
		@header('Location: ../index.php');
		exit;
	}

	// whether the member may view the parent record that the record's lookup `$field` names, as the
	// auto-fill endpoint asks before it answers that record's values
	$cacheMayView = function($parentTable, $field) use ($rdata) {
		$id = $rdata[$field] ?? '';
		return is_scalar($id) && (string) $id !== '' && check_record_permission($parentTable, (string) $id, 'view');
	};
	$rdata = array_map('to_utf8', array_map('safe_html', array_map('html_attr_tags_ok', $rdata)));
	$jdata = array_map('to_utf8', array_map('safe_html', array_map('html_attr_tags_ok', $jdata)));
	$cacheJson = function($value) {
		return json_encode($value, JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP | JSON_PARTIAL_OUTPUT_ON_ERROR);
	};
?>
<script>
	$j(function() {
		var tn = '{{TABLE}}';

		/* data for selected record, or defaults if none is selected */
		var data = {
			// {{DATA}}
		};

		/* initialize or continue using Dravona.cache for the current table */
		Dravona.cache = Dravona.cache || {};
		Dravona.cache[tn] = Dravona.cache[tn] || Dravona.ajaxCache();
		var cache = Dravona.cache[tn];

		// {{CHECKS}}
		cache.start();
	});
</script>
