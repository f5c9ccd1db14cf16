<?php
	require(__DIR__ . '/incCommon.php');
	include(__DIR__ . '/incHeader.php');
?>
<style>
	nav{ display: none; }
</style>
<?php
	$recID = intval(Request::val('recID'));
	if(!$recID) include(__DIR__ . '/incFooter.php');

	// the ownership row, then the record it names
	$row = getRecord('membership_userrecords', $recID);
	$record = false;
	if($row && is_application_table($row['tableName'])) {
		$tableName = $row['tableName'];
		$pkValue = $row['pkValue'];
		$record = getRecord($tableName, $pkValue);
	}

	if(!$record) {
		echo Notification::show([
			'message' => $Translation['record not found error'],
			'class' => 'danger',
			'dismiss_seconds' => 3600,
		]);
		include(__DIR__ . '/incFooter.php');
	}

	echo HtmlTemplate::page(<<<'HTML'

<div class="page-header"><h1><%%HEADING%%></h1></div>

<%%RECORD%%>

HTML
	, [
		'HEADING' => SafeHtml::from(HtmlTemplate::render(str_replace('<TABLENAME>', '<%%TABLE%%>', $Translation['table name']), ['TABLE' => $tableName])),
		'RECORD' => SafeHtml::from(admin_record_table($tableName, $record)),
	]);

	include(__DIR__ . '/incFooter.php');
