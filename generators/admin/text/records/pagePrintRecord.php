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

	$uploadDir = getUploadDir('');
?>

<div class="page-header"><h1><?php echo str_replace('<TABLENAME>', html_attr($tableName), $Translation['table name']); ?></h1></div>

<table class="table table-striped table-bordered table-hover">
	<thead>
		<tr>
			<th><?php echo $Translation['field name']; ?></th>
			<th><?php echo $Translation['value']; ?></th>
		</tr>
	</thead>
	<tbody>
		<?php foreach($record as $field => $value) { ?>
			<?php $isPK = ($field == $pkName); ?>
			<tr<?php echo ($isPK ? ' class="text-primary"' : ''); ?>>
				<th valign="top"><?php echo ($isPK ? '<i class="glyphicon glyphicon-star"></i> ' : '') . html_attr($field); ?></th>
				<td valign="top"><?php
					$value = (string) $value;
					if($value !== '' && basename($value) === $value && @is_file(__DIR__ . '/../' . $uploadDir . $value)) {
						echo '<a href="' . html_attr('../' . str_replace('\\', '/', $uploadDir) . rawurlencode($value)) . '" target="_blank">' . html_attr($value) . '</a>';
					} else {
						echo html_attr($value);
					}
				?></td>
			</tr>
		<?php } ?>
	</tbody>
</table>

<?php
	include(__DIR__ . '/incFooter.php');
