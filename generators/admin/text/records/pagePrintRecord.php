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
	if($row) {
		$tableName = $row['tableName'];
		$pkValue = $row['pkValue'];
		$pkName = getPKFieldName($tableName);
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

	// each field with its value, the record's key marked, a file in the upload folder as a link to it
	$fields = '';
	foreach($record as $field => $value) {
		$isPK = ($field == $pkName);
		$shown = admin_file_link($value) ?? (string) $value;

		$fields .= HtmlTemplate::render($isPK ? <<<'HTML'
			<tr class="text-primary">
				<th valign="top"><i class="glyphicon glyphicon-star"></i> <%%FIELD%%></th>
				<td valign="top"><%%VALUE%%></td>
			</tr>

HTML
		: <<<'HTML'
			<tr>
				<th valign="top"><%%FIELD%%></th>
				<td valign="top"><%%VALUE%%></td>
			</tr>

HTML
		, ['FIELD' => $field, 'VALUE' => $shown]);
	}

	echo HtmlTemplate::page(<<<'HTML'

<div class="page-header"><h1><%%HEADING%%></h1></div>

<table class="table table-striped table-bordered table-hover">
	<thead>
		<tr>
			<th><%%TRANSLATION(field name)%%></th>
			<th><%%TRANSLATION(value)%%></th>
		</tr>
	</thead>
	<tbody>
<%%FIELDS%%>
	</tbody>
</table>

HTML
	, [
		'HEADING' => SafeHtml::from(HtmlTemplate::render(str_replace('<TABLENAME>', '<%%TABLE%%>', $Translation['table name']), ['TABLE' => $tableName])),
		'FIELDS' => SafeHtml::from($fields),
	]);

	include(__DIR__ . '/incFooter.php');
