<?php
	// a key counts when its value is neither empty nor "0"
	$requestKey = function($name) {
		$value = Request::val($name, false);
		return (is_string($value) && $value !== '' && $value !== '0') ? $value : false;
	};
	$fix_table = $requestKey('t');
	$fix_field = $requestKey('f');
	$fix_one = ($fix_table !== false && $fix_field !== false);
	$fix_all = ($requestKey('all') !== false);
	$fix_utf8 = ($requestKey('utf8') !== false);

	// repairs and conversions change the database: only a posted form with the page's token may ask for them
	if(($fix_one || $fix_all || $fix_utf8) && (!is_post_request() || !csrf_token(true))) {
		while(ob_get_level()) ob_end_clean();
		http_response_code(403);
		exit;
	}

	// no repair runs beside a backup, a restore or another maintenance job; the lock lasts until the
	// request ends
	$maintenanceJobLock = false;
	if($fix_one || $fix_all || $fix_utf8) {
		$maintenanceJobLock = maintenance_job_lock();
		if(!$maintenanceJobLock) maintenance_job_busy();
	}

	// a plain visit runs the application's schema setup again, so that missing tables are created
	// first; the changes that it lists are made once only, by the first run of each generated setup
	if(!count($_GET) && !count($_POST)) {
		if(!defined('SCHEMA_SETUP_MISSING_TABLES')) define('SCHEMA_SETUP_MISSING_TABLES', true);
		ob_start();
		@include(__DIR__ . '/../updateDB.php');
		ob_end_clean();
	}

	$schema = get_table_fields(null, true);
	$table_captions = getTableList(true, true);

	$fix_status = null;
	$qry = '';
	$fix_error = '';
	if($fix_one) $fix_status = fix_field($fix_table, $fix_field, $schema, $qry, $fix_error);

	// the fields that the last fix-all could not repair, shown once
	$fix_all_failures = [];
	if(isset($_SESSION['rebuild_fields_failures']) && is_array($_SESSION['rebuild_fields_failures'])) $fix_all_failures = $_SESSION['rebuild_fields_failures'];
	unset($_SESSION['rebuild_fields_failures']);

	// the live definition of every field that the database has
	$eo = ['silentErrors' => true];
	foreach($table_captions as $tn => $tc) {
		if(!isset($schema[$tn])) continue;
		$res = sql('SHOW COLUMNS FROM ' . rf_name($tn), $eo);
		if(!$res) continue;

		while($row = db_fetch_assoc($res)) {
			if(!isset($schema[$tn][$row['Field']])) continue;
			$schema[$tn][$row['Field']]['db'] = rf_live_definition($row);
		}
	}

	if($fix_all) {
		$failures = [];
		foreach($schema as $tn => $fields) {
			foreach($fields as $fn => $fd) {
				if(!rf_deviates($tn, $fn, $fd)) continue;
				$ran = $failed = '';
				$status = fix_field($tn, $fn, $schema, $ran, $failed);
				if($failed !== '') $failures[] = ['table' => $tn, 'field' => $fn, 'query' => $ran, 'error' => $failed];
				// a table created whole has all its fields
				if($status == 2 && stripos($ran, 'CREATE TABLE') === 0) break;
			}
		}
		if(count($failures)) $_SESSION['rebuild_fields_failures'] = $failures;
		redirect('admin/pageRebuildFields.php');
	}

	// the best unicode collation the server has, for an application that uses utf8mb4
	$collation = false;
	if(mysql_charset == 'utf8mb4') {
		foreach(['utf8mb4_unicode_520_ci', 'utf8mb4_unicode_ci'] as $c) {
			$res = sql("SHOW COLLATION WHERE Charset = 'utf8mb4' AND Collation = '{$c}'", $eo);
			if($res && db_num_rows($res)) { $collation = $c; break; }
		}
	}

	$dbDatabase = config('dbDatabase');
	if($fix_utf8 && $collation) {
		sql('ALTER DATABASE ' . rf_name($dbDatabase) . " CHARACTER SET = utf8mb4 COLLATE = {$collation}", $eo);
		foreach($schema as $tn => $fields) {
			sql('ALTER TABLE ' . rf_name($tn) . " CONVERT TO CHARACTER SET utf8mb4 COLLATE {$collation}", $eo);
			sql('REPAIR TABLE ' . rf_name($tn), $eo);
			sql('OPTIMIZE TABLE ' . rf_name($tn), $eo);
		}
	}

	// character sets of the database and of each table
	$encodingError = false;
	$table_charset = [];
	if(mysql_charset == 'utf8mb4') {
		$safeDB = makeSafe($dbDatabase);
		$encodingError = (sqlValue("SELECT default_character_set_name FROM information_schema.SCHEMATA WHERE schema_name='{$safeDB}'") != 'utf8mb4');
		foreach($schema as $tn => $fields) {
			$safeTN = makeSafe($tn);
			$table_charset[$tn] = sqlValue("SELECT c.character_set_name FROM information_schema.`TABLES` t,
				information_schema.`COLLATION_CHARACTER_SET_APPLICABILITY` c
				WHERE c.collation_name = t.table_collation
				AND t.table_schema = '{$safeDB}'
				AND t.table_name = '{$safeTN}'");
			if($table_charset[$tn] != 'utf8mb4') $encodingError = true;
		}
	}

	// what the last repair did, or why it failed
	$fixMessage = SafeHtml::none();
	if(($fix_status == 1 || $fix_status == 2) && $fix_error !== '') {
		$fixMessage = SafeHtml::from(HtmlTemplate::render(<<<'HTML'
<div class="alert alert-danger" id="fix-failed">
	<i class="glyphicon glyphicon-exclamation-sign"></i>
	The field <i><%%FIELD%%></i> of the table <i><%%TABLE%%></i> could not be
	<%%ACTION%%>: <b class="fix-error"><%%ERROR%%></b>
	<pre><%%QUERY%%></pre>
	It keeps the definition shown below.
</div>
HTML
		, ['FIELD' => $fix_field, 'TABLE' => $fix_table, 'ACTION' => $fix_status == 2 ? 'created' : 'updated', 'ERROR' => $fix_error, 'QUERY' => $qry]));
	} elseif($fix_status == 1 || $fix_status == 2) {
		$fixMessage = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
<div class="alert alert-info alert-dismissable">
	<button type="button" class="close" data-dismiss="alert" aria-hidden="true">&times;</button>
	<i class="glyphicon glyphicon-info-sign"></i>
	<%%DONE%%>
	<br>
	<a href="<%%QUERY_LOG_URL%%>"><%%TRANSLATION(if error persists check query log)%%></a>
</div>
HTML
		, [
			// the application's sentence with the field, the table and the statement in it, each as text
			'DONE' => SafeHtml::from(str_replace(
				['<ACTION>', '<FIELD>', '<TABLE>', '<QUERY>'],
				[
					$fix_status == 2 ? 'create' : 'update',
					HtmlTemplate::render('<%%V%%>', ['V' => $fix_field]),
					HtmlTemplate::render('<%%V%%>', ['V' => $fix_table]),
					HtmlTemplate::render('<%%V%%>', ['V' => $qry]),
				],
				$Translation['create or update table']
			)),
			'QUERY_LOG_URL' => application_url('admin/pageQueryLogs.php?type=error'),
		]));
	}

	$fixAllMessage = SafeHtml::none();
	if(count($fix_all_failures)) {
		$failureRows = '';
		foreach($fix_all_failures as $f)
			$failureRows .= HtmlTemplate::render(<<<'HTML'
		<tr>
			<td class="fix-field"><%%FIELD%%></td>
			<td><b class="fix-error"><%%ERROR%%></b><pre><%%QUERY%%></pre></td>
		</tr>

HTML
			, ['FIELD' => $f['table'] . '.' . $f['field'], 'ERROR' => $f['error'], 'QUERY' => $f['query']]);

		$fixAllMessage = SafeHtml::from(HtmlTemplate::render(<<<'HTML'
<div class="alert alert-danger" id="fix-all-failed">
	<i class="glyphicon glyphicon-exclamation-sign"></i>
	<%%HOW_MANY%%> could not be repaired; they keep the definitions shown below:
	<table class="table table-condensed">
<%%ROWS%%>	</table>
</div>
HTML
		, ['HOW_MANY' => count($fix_all_failures) == 1 ? 'One field' : count($fix_all_failures) . ' fields', 'ROWS' => SafeHtml::from($failureRows)]));
	}

	// each table with its fields: the application's definition beside the database's
	$tableTemplate = <<<'HTML'
		<tr class="info">
			<th colspan="5">
				<h4>
					<img src="../<%%ICON%%>" class="hspacer-md">
					<span data-toggle="tooltip" data-placement="auto top" title="<%%NAME_TITLE%%>"><%%CAPTION%%></span>
					<%%UNICODE_ERROR%%>
					<div class="btn-group pull-right always_shown">
						<button type="button" class="btn btn-default btn-xs dropdown-toggle hspacer-lg" data-toggle="dropdown" title="SQL">
							<i class="glyphicon glyphicon-info-sign"></i> <span class="caret"></span>
						</button>
						<ul class="dropdown-menu sql-display">
							<li class="text-left ltr"><%%CREATE_TABLE%%></li>
						</ul>
					</div>
				</h4>
			</th>
		</tr>

HTML;
	$fieldTemplate = <<<'HTML'
			<tr class="<%%ROW_CLASS%%>">
				<td></td>
				<td>
					<i class="hspacer-md glyphicon <%%ICON_CLASS%%>"></i>
					<%%FIELD%%>
				</td>
				<td class="<%%OWN_CLASS%%>"><samp><%%OWN_DEFINITION%%></samp></td>
				<td class="<%%DB_CLASS%%>">
					<%%DB_DEFINITION%%>
				</td>
				<td>
					<%%ACTION%%>
				</td>
			</tr>

HTML;
	$fixLinkTemplate = <<<'HTML'
<a href="<%%HREF%%>" data-table="<%%TABLE%%>" data-field="<%%FIELD%%>" class="btn <%%BUTTON_CLASS%%> btn-xs <%%KIND%%>" data-toggle="tooltip" data-placement="auto top" title="<%%TITLE%%>"><i class="glyphicon <%%ICON_CLASS%%>"></i> <%%CAPTION%%></a>
HTML;

	$tablesHtml = '';
	foreach($schema as $tn => $fields) {
		$tablesHtml .= HtmlTemplate::render($tableTemplate, [
			'ICON' => $table_captions[$tn][2] ?? 'table.gif',
			'NAME_TITLE' => str_replace('<TABLENAME>', $tn, $Translation['table name title']),
			'CAPTION' => $table_captions[$tn][0] ?? $tn,
			'UNICODE_ERROR' => (mysql_charset == 'utf8mb4' && ($table_charset[$tn] ?? '') != 'utf8mb4')
				? SafeHtml::from(HtmlTemplate::page('<span class="label label-danger"><%%TRANSLATION(unicode error)%%></span>'))
				: SafeHtml::none(),
			'CREATE_TABLE' => createTableIfNotExists($tn, true),
		]);

		foreach($fields as $fn => $fd) {
			$deviates = rf_deviates($tn, $fn, $fd);
			$action = SafeHtml::none();
			if($deviates) {
				$missing = !isset($fd['db']);
				$action = SafeHtml::from(HtmlTemplate::render($fixLinkTemplate, [
					'HREF' => 'pageRebuildFields.php?' . http_build_query(['t' => $tn, 'f' => $fn]),
					'TABLE' => $tn,
					'FIELD' => $fn,
					'BUTTON_CLASS' => $missing ? 'btn-success' : 'btn-warning',
					'KIND' => $missing ? 'btn_create' : 'btn_update',
					'TITLE' => $Translation[$missing ? 'create field' : 'fix field'],
					'ICON_CLASS' => $missing ? 'glyphicon-plus' : 'glyphicon-cog',
					'CAPTION' => SafeHtml::from($Translation[$missing ? 'create it' : 'fix it']),
				]));
			}
			$tablesHtml .= HtmlTemplate::render($fieldTemplate, [
				'ROW_CLASS' => $deviates ? 'warning' : 'field_ok',
				'ICON_CLASS' => $deviates ? 'glyphicon-remove text-danger' : 'glyphicon-ok text-success',
				'FIELD' => $fn,
				'OWN_CLASS' => $deviates ? 'bold text-success' : '',
				'OWN_DEFINITION' => $fd['dravona'],
				'DB_CLASS' => $deviates ? 'bold text-danger' : '',
				'DB_DEFINITION' => isset($fd['db'])
					? SafeHtml::from(HtmlTemplate::render('<samp><%%DEFINITION%%></samp>', ['DEFINITION' => $fd['db']]))
					: SafeHtml::from($Translation['does not exist']),
				'ACTION' => $action,
			]);
		}

		if(count($fields) % 2) $tablesHtml .= "\t\t\t<tr class=\"field_ok\"><td colspan=\"5\"></td></tr>\n";
	}

	echo $fixMessage, "\n", $fixAllMessage, "\n";
	echo HtmlTemplate::page(<<<'HTML'

<div class="page-header">
	<h1>
		<%%TRANSLATION(view or rebuild fields)%%>
		<button type="button" class="btn btn-default" id="show_deviations_only"><i class="glyphicon glyphicon-eye-close"></i> <%%TRANSLATION(show deviations only)%%></button>
		<button type="button" class="btn btn-default hidden" id="show_all_fields"><i class="glyphicon glyphicon-eye-open"></i> <%%TRANSLATION(show all fields)%%></button>
	</h1>
</div>

<p class="lead"><%%TRANSLATION(compare tables page)%%></p>

<div class="alert summary"></div>

<div class="alert alert-warning alert-utf8 alert-dismissable hidden">
	<button type="button" class="close" data-dismiss="alert">&times;</button>
	<div class="text-bold"><%%TRANSLATION(unicode needs fixing)%%></div>
	<div>
		<%%TRANSLATION(unicode fix details)%%>
		<small><a class="alert-link" href="https://mariadb.com/kb/en/unicode/" target="_blank" rel="noopener noreferrer"><%%TRANSLATION(more info)%%></a></small>
	</div>
	<button type="button" class="btn btn-warning btn-fix-utf8 tspacer-lg"><i class="glyphicon glyphicon-ok"></i> <%%TRANSLATION(fix unicode)%%></button>
</div>

<form id="rebuild-fields-action" method="post" action="pageRebuildFields.php" class="hidden">
	<%%CSRF_TOKEN%%>
	<input type="hidden" name="t" value="">
	<input type="hidden" name="f" value="">
	<input type="hidden" name="all" value="">
	<input type="hidden" name="utf8" value="">
</form>

<table class="table table-responsive table-hover table-striped">
	<thead>
		<tr class="active">
			<th></th>
			<th><%%TRANSLATION(field)%%></th>
			<th><%%TRANSLATION(Dravona definition)%%></th>
			<th><%%TRANSLATION(database definition)%%></th>
			<th id="fix_all"></th>
		</tr>
	</thead>

	<tbody>
	<%%TABLES%%>
	</tbody>
</table>

<div class="alert summary"></div>

<style>
	.bold { font-weight: bold; }
	[data-toggle="tooltip"] { display: inline-block !important; }
	.sql-display {
		max-width: 600px;
		min-width: 40vw;
		padding: 2em;
	}
	.sql-display li {
		white-space: pre;
		font-family: monospace;
		overflow: auto;
		line-height: 1.5;
	}
</style>

<script>
	$j(function() {
		const encodingError = <%%ENCODING_ERROR%%>,
			fieldUpdateWarning = <%%FIELD_UPDATE_WARNING%%>;

		// repairs are sent as a form with the page's token
		const send = function(keys) {
			const form = $j('#rebuild-fields-action');
			for(const name of ['t', 'f', 'all', 'utf8']) form.find('[name="' + name + '"]').val(keys[name] || '');
			form.submit();
		};

		if(encodingError) {
			$j('.alert-utf8').removeClass('hidden');
			$j('.btn-fix-utf8').on('click', function() {
				if(confirm(<%%BACKUP_BEFORE_FIX%%>)) send({ utf8: 1 });
			});
		}

		$j('[data-toggle="tooltip"]').tooltip();

		$j('#show_deviations_only').on('click', function() {
			$j(this).addClass('hidden');
			$j('#show_all_fields').removeClass('hidden');
			$j('.field_ok').addClass('hidden');
		});
		$j('#show_all_fields').on('click', function() {
			$j(this).addClass('hidden');
			$j('#show_deviations_only').removeClass('hidden');
			$j('.field_ok').removeClass('hidden');
		});

		$j('.btn_update, .btn_create').on('click', function(e) {
			e.preventDefault();
			if($j(this).hasClass('btn_update') && !confirm(fieldUpdateWarning)) return;
			send({ t: $j(this).attr('data-table'), f: $j(this).attr('data-field') });
		});

		$j('#fix_all').on('click', 'a', function(e) {
			e.preventDefault();
			if(confirm(fieldUpdateWarning)) send({ all: 1 });
		});

		const updates = $j('.btn_update').length, creates = $j('.btn_create').length;
		if(!updates && !creates) {
			$j('.summary').addClass('alert-success').html(<%%NO_DEVIATIONS%%>);
			return;
		}

		$j('.summary').addClass('alert-warning').html(
			<%%ERROR_FIELDS%%>
				.replace('<CREATENUM>', creates)
				.replace('<UPDATENUM>', updates) +
			'<br><br><a class="alert-link" href="pageBackupRestore.php"><b>' +
			<%%BACKUP_BEFORE_FIX%%> +
			'</b></a>'
		);
		$j('#fix_all').append(
			'<a class="btn btn-danger btn-block" href="pageRebuildFields.php?all=1"><i class="glyphicon glyphicon-cog"></i> ' +
			<%%FIX_ALL%%> +
			'</a>'
		);
	});
</script>

HTML
	, [
		'CSRF_TOKEN' => SafeHtml::from(csrf_token()),
		'TABLES' => SafeHtml::from($tablesHtml),
		'ENCODING_ERROR' => SafeHtml::json($encodingError),
		'FIELD_UPDATE_WARNING' => SafeHtml::json($Translation['field update warning']),
		'BACKUP_BEFORE_FIX' => SafeHtml::json($Translation['backup before fix']),
		'NO_DEVIATIONS' => SafeHtml::json($Translation['no deviations found']),
		'ERROR_FIELDS' => SafeHtml::json($Translation['error fields']),
		'FIX_ALL' => SafeHtml::json($Translation['fix all']),
	]);

	// a table or field name as an SQL name
	function rf_name($name) {
		return '`' . str_replace('`', '``', (string) $name) . '`';
	}

	// the definition of a column as the database reports it (a row of SHOW COLUMNS), written the
	// way the application's own definitions are
	function rf_live_definition($row) {
		$def = strtoupper(str_replace(' ', '', (string) $row['Type']));
		foreach(['unsigned', 'zerofill', 'binary'] as $word)
			$def = str_ireplace($word, " {$word}", $def);

		if($row['Null'] == 'NO') $def .= ' not null';
		if($row['Key'] == 'PRI') $def .= ' primary key';
		elseif($row['Key'] == 'UNI') $def .= ' unique';
		if($row['Default'] !== null && $row['Default'] !== '') $def .= " default '" . makeSafe($row['Default']) . "'";
		if($row['Extra'] == 'auto_increment') $def .= ' auto_increment';

		return $def;
	}

	// a definition brought to a form in which equivalent definitions compare equal
	function prepare_def($def) {
		$def = strtolower((string) $def);

		// nullable is the default: only 'not null' counts
		$def = preg_replace('/\s+not\s+null\s*/i', '%%NOT_NULL%%', $def);
		$def = preg_replace('/\s+null\s*/i', ' ', $def);
		$def = str_replace('%%NOT_NULL%%', ' not null ', $def);

		// integer display widths
		$def = preg_replace('/int\s*\([0-9]+\)/i', 'int', $def);

		$def = preg_replace('/(\S)(unsigned|not null|binary|zerofill|auto_increment|default)/i', '$1 $2', $def);

		// an auto-increment column is never null
		$def = preg_replace('/\s+not\s+null\s+(.*?)\s+auto_increment/i', ' $1 auto_increment', $def);

		// numbers with only zeros after the decimal point (0.00 is 0, 10.00 is 10)
		$def = preg_replace('/\b([0-9]+)\.0+\b/', '$1', $def);

		$def = preg_replace('/unsigned\s+zerofill/i', 'zerofill', $def);

		// dates with and without leading zeros
		$def = preg_replace("/date\s*default\s*'([0-9]{4})-0?([1-9])-0?([1-9])'/i", "date default '\$1-\$2-\$3'", $def);

		$def = preg_replace("/default\s*'CURRENT_TIMESTAMP'/i", 'default current_timestamp', $def);
		$def = preg_replace("/default\s*'CURRENT_TIMESTAMP\(\)'/i", 'default current_timestamp', $def);

		return trim(preg_replace('/\s+/', ' ', $def));
	}

	// whether the database's column differs from the application's definition (or is missing)
	function rf_deviates($tn, $fn, $fd) {
		// their live definitions carry the table's two-column primary key
		if($tn == 'dravona_saved_filters' && ($fn == 'username' || $fn == 'title')) return false;
		if(!isset($fd['db'])) return true;

		return prepare_def($fd['dravona']) != prepare_def($fd['db']);
	}

	/*
		Creates a missing field, or makes an existing one match the application's definition.
		$qry receives the statement(s) run, $error the database's message when one of them failed
		(empty when all ran). Returns 0 for a table or field that the application doesn't have
		(nothing is run), 1 for an updated field, 2 for a created one.
	*/
	function fix_field($fix_table, $fix_field, $schema, &$qry, &$error = null) {
		$error = '';
		if(!isset($schema[$fix_table][$fix_field])) return 0;

		$def = $schema[$fix_table][$fix_field];
		$eo = ['silentErrors' => true];
		$table = rf_name($fix_table);
		$field = rf_name($fix_field);
		$qry = '';

		// the field by its own name, not a pattern
		$res = sql("SHOW COLUMNS FROM {$table} WHERE `Field` = '" . makeSafe($fix_field) . "'", $eo);

		// a table that the database lacks can't get a column: it is created whole, with every field
		if(!$res && !sqlValue("SELECT COUNT(1) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '" . makeSafe($fix_table) . "'")) {
			$qry = createTableIfNotExists($fix_table, true);
			rf_run($qry, $error);
			return 2;
		}

		if($res && ($row = db_fetch_assoc($res))) {
			$qry = "ALTER TABLE {$table} MODIFY {$field} {$def['dravona']}";
			rf_run($qry, $error);

			// a unique index that the application's definition doesn't have
			if($row['Key'] == 'UNI' && stripos($def['dravona'], ' unique') === false) {
				$safeField = makeSafe($fix_field);
				$res = sql("SHOW INDEX FROM {$table} WHERE Column_name='{$safeField}' AND Non_unique=0", $eo);
				if($res && ($row_unique = db_fetch_assoc($res))) {
					$drop = 'DROP INDEX ' . rf_name($row_unique['Key_name']) . " ON {$table}";
					rf_run($drop, $error);
					$qry .= ";\n{$drop}";
				}
			}

			return 1;
		}

		// the field is missing: a primary key of another name takes its place, or gives way to it
		$current_pk = getPKFieldName($fix_table);
		if(stripos($def['dravona'], 'primary key') !== false && $current_pk !== false) {
			if(!isset($schema[$fix_table][$current_pk])) {
				$redef = preg_replace('/\s*primary key/i', '', $def['dravona']);
				$qry = "ALTER TABLE {$table} CHANGE " . rf_name($current_pk) . " {$field} {$redef}";
				rf_run($qry, $error);
				return 1;
			}

			$pk_def = preg_replace('/\s*auto_increment/i', '', $schema[$fix_table][$current_pk]['dravona']);
			rf_run("ALTER TABLE {$table} MODIFY " . rf_name($current_pk) . " {$pk_def}", $error);
		}

		$qry = "ALTER TABLE {$table} ADD COLUMN {$field} {$def['dravona']}";
		rf_run($qry, $error);
		return 2;
	}

	/* runs a statement of a repair; the first failure's message (logged as a failed query) goes to $error */
	function rf_run($statement, &$error) {
		$message = '';
		try {
			// a stored value that the repaired column cannot hold stops the repair
			$ok = db_alter_keeping_values($statement, $message, db_link());
		} catch(Throwable $e) {
			$ok = false;
			$message = $e->getMessage();
		}
		// a repair that works ends the refusals of its field; one that fails is named on the admin home
		if(function_exists('schema_change_outcome')) schema_change_outcome($statement, $ok, $message === '' ? 'The statement failed.' : $message);
		if($ok) return true;

		if($message === '') $message = 'The statement failed.';
		if(function_exists('logErrorQuery')) logErrorQuery($statement, $message);
		if($error === '' || $error === null) $error = $message;
		return false;
	}
