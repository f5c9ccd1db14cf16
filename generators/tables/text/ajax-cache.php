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
	// the values as stored: keys and captions are text, which the page shows as text; an auto-fill
	// field's content is made HTML below, as the auto-fill endpoint makes it
	// (in the application's encoding: the script gets them in UTF-8 through json_utf8)
	$cacheText = function($value) { return isset($value) ? (string) $value : ''; };
	$rdata = array_map($cacheText, $rdata);
	$jdata = array_map($cacheText, $jdata);
	$cacheJson = function($value) {
		return json_utf8($value, JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP | JSON_PARTIAL_OUTPUT_ON_ERROR);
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
