<?php
	// no direct access to this file
	if(basename($_SERVER['SCRIPT_FILENAME'] ?? $_SERVER['SCRIPT_NAME'] ?? '') == basename(__FILE__)) {
		@header('Location: index.php');
		exit;
	}

	// check this file's MD5 to make sure it wasn't called before
	$tenantId = Authentication::tenantIdPadded();
	$setupHash = __DIR__ . "/setup{$tenantId}.md5";

	$prevMD5 = @file_get_contents($setupHash);
	$thisMD5 = md5_file(__FILE__);

	// check if this setup file already run; View/Rebuild fields runs it again for the tables that
	// are missing, without making again the changes that its first run made or tried (a column
	// dropped again would take the values stored since)
	$schemaChangesSpent = ($thisMD5 == $prevMD5);
	if(!$schemaChangesSpent || (defined('SCHEMA_SETUP_MISSING_TABLES') && SCHEMA_SETUP_MISSING_TABLES)) {
		if(!defined('SCHEMA_CHANGES_SPENT')) define('SCHEMA_CHANGES_SPENT', $schemaChangesSpent);

		// the schema changes that ran, before the tables
		setupTable('dravona_schema_changes', []);
		// the changes that could not be made, named on the admin area's home page
		setupTable('dravona_schema_refusals', []);

		// set up tables
{{TABLES}}		// set up internal tables
		setupTable('dravona_query_log', []);
		setupTable('dravona_csv_import_jobs', []);

		// save MD5, once every table stands: a table the database would not create (a user without the
		// right to create tables) is tried again by the next page, not taken for made
		if(empty($GLOBALS['schemaTablesMissing'])) @file_put_contents($setupHash, $thisMD5);
	}


	function setupIndexes($tableName, $arrFields) {
		if(!is_array($arrFields) || !count($arrFields)) return false;

		foreach($arrFields as $fieldName) {
			// the column by its exact name: as a LIKE pattern, the _ of a_b would match axb too
			if(!$res = @db_query("SHOW COLUMNS FROM `$tableName` WHERE `Field` = '" . makeSafe($fieldName) . "'")) continue;
			if(!$row = @db_fetch_assoc($res)) continue;
			if($row['Key']) continue;

			@db_query("ALTER TABLE `$tableName` ADD INDEX `$fieldName` (`$fieldName`)");
		}
	}


	/*
	 The changes of a table that ran when this file last changed, as the MD5 of each statement
	 (false when none are known), or with $statements, those to remember (none: forget).
	*/
	function schemaChangesRan($tableName, $statements = null) {
		$key = makeSafe($tableName);
		if($statements === null) {
			$res = @db_query("SELECT `statements` FROM `dravona_schema_changes` WHERE `tableName` = '$key'");
			$row = $res ? @db_fetch_row($res) : false;
			$ran = $row ? json_decode((string) $row[0], true) : false;
			return is_array($ran) ? $ran : false;
		}
		if(!count($statements)) {
			@db_query("DELETE FROM `dravona_schema_changes` WHERE `tableName` = '$key'");
			return false;
		}
		$list = makeSafe(json_encode(array_values(array_map('md5', $statements))));
		@db_query("REPLACE INTO `dravona_schema_changes` SET `tableName` = '$key', `statements` = '$list'");
		return false;
	}

	/*
	 A list that begins with the rename of its table lists behind the rename the changes that the
	 project still holds, some of which may have run while the table had another name: the name it
	 is renamed from (the changes ran before the rename was made), or a name that an earlier list
	 renamed that table to (the table renamed once more before the project was saved with nothing
	 pending: the list still renames it from its first name). Returns the list to run while the
	 table does not exist yet: the rename from the table that holds the rows now, then the changes
	 that did not run there.
	*/
	function schemaChangesAfterRename($tableName, $arrAlter) {
		if(!isset($arrAlter[0]) || !preg_match('/^ALTER TABLE `([^`]+)` RENAME `' . preg_quote($tableName, '/') . '`$/', $arrAlter[0], $m))
			return $arrAlter;
		$renamedFrom = $m[1];
		$exists = function($table) { return (bool) @db_query("SELECT COUNT(1) FROM `$table`"); };
		if($exists($tableName)) return $arrAlter;

		// the rename, then the updates of the tables that name the table's records and rights
		$bundle = 1;
		while(isset($arrAlter[$bundle]) && preg_match('/^UPDATE `membership_\w+` SET `tableName`=/', $arrAlter[$bundle])) $bundle++;
		$changes = array_slice($arrAlter, $bundle);

		$holder = $exists($renamedFrom) ? $renamedFrom : '';
		if($holder === '' && ($res = @db_query('SELECT `tableName`, `statements` FROM `dravona_schema_changes`'))) {
			while($row = @db_fetch_row($res)) {
				$ran = json_decode((string) $row[1], true);
				if($row[0] === $tableName || !is_array($ran) || ($ran[0] ?? '') !== md5("ALTER TABLE `$renamedFrom` RENAME `{$row[0]}`")) continue;
				if($exists($row[0])) { $holder = $row[0]; break; }
			}
		}
		if($holder === '') return $arrAlter;

		// the changes as they ran on the holder, which they name at their start
		$prefix = "ALTER TABLE `$tableName`";
		$asRan = array_map(function($statement) use ($prefix, $holder) {
			return strpos($statement, $prefix) === 0 ? "ALTER TABLE `$holder`" . substr($statement, strlen($prefix)) : $statement;
		}, $changes);
		$done = 0;
		$ran = schemaChangesRan($holder);
		// the holder's own list begins with its rename when an earlier list renamed it
		if($ran) foreach([0, $bundle] as $skip) {
			$tail = array_slice($ran, $skip);
			if($tail && count($tail) <= count($asRan) && array_map('md5', array_slice($asRan, 0, count($tail))) === $tail) {
				$done = count($tail);
				break;
			}
		}
		$changes = array_slice($changes, $done);
		if($holder === $renamedFrom) return array_merge(array_slice($arrAlter, 0, $bundle), $changes);

		// the rows, their owners and the rights move from the holder
		$moves = ["ALTER TABLE `$holder` RENAME `$tableName`"];
		foreach(array_slice($arrAlter, 1, $bundle - 1) as $update)
			$moves[] = preg_replace("/WHERE `tableName`='[^']*'$/", "WHERE `tableName`='" . makeSafe($holder) . "'", $update);
		return array_merge($moves, $changes);
	}

	function setupTable($tableName, $arrAlter = [], $changesSeen = false) {
		global $Translation;
		$oldTableName = '';

		// A project file keeps its pending changes when the generation could not spend them in it
		// (a run from the command line), and the next generation lists them again before its own:
		// those that ran already are not made again (a column dropped again would take the values
		// stored since).
		if(!$changesSeen && !(defined('SCHEMA_CHANGES_SPENT') && SCHEMA_CHANGES_SPENT)) {
			$ran = schemaChangesRan($tableName);
			schemaChangesRan($tableName, $arrAlter);
			if($ran && array_map('md5', array_slice($arrAlter, 0, count($ran))) === $ran)
				$arrAlter = array_slice($arrAlter, count($ran));
			else
				$arrAlter = schemaChangesAfterRename($tableName, $arrAlter);
		}
		$createSQL = createTableIfNotExists($tableName, true);
		ob_start();

		// a statement run, then whether it worked and, if not, what the server said of it, as text
		$outcome = function($statement, $ok, $error = null) {
			if($error === null && !$ok) $error = (string) db_error(db_link());
			// a change that could not be made is named on the admin area's home page until one works
			if(function_exists('schema_change_outcome')) schema_change_outcome($statement, $ok, (string) $error);
			if($ok) return HtmlTemplate::page('<%%STATEMENT%%> ... <span class="label label-success"><%%TRANSLATION(ok)%%></span>', ['STATEMENT' => $statement]);
			if($error === null) $error = (string) db_error(db_link());
			// the pages run this file without showing what it says: the query log keeps the failure for the administrator
			if(function_exists('logErrorQuery')) logErrorQuery($statement, $error);
			return HtmlTemplate::page('<%%STATEMENT%%> ... <span class="label label-danger"><%%TRANSLATION(failed)%%></span>' .
				'<div class="text-danger"><%%TRANSLATION(mysql said)%%> <%%ERROR%%></div>',
				['STATEMENT' => $statement, 'ERROR' => $error]);
		};
		// the application's text with the table's name (and its count of records) put in as text
		$tableText = function($key, $count = 0) use ($tableName) {
			global $Translation;
			return str_replace(['<TableName>', '<NumRecords>'],
				[HtmlTemplate::render('<%%TABLE%%>', ['TABLE' => $tableName]), (int) $count], $Translation[$key]);
		};

		echo '<div style="padding: 5px; border-bottom:solid 1px silver; font-family: verdana, arial; font-size: 10px;">';

		// is there a table rename query?
		if(!empty($arrAlter)) {
			$matches = [];
			if(preg_match("/ALTER TABLE `(.*)` RENAME `$tableName`/i", $arrAlter[0], $matches)) {
				$oldTableName = $matches[1];
			}
		}

		if($res = @db_query("SELECT COUNT(1) FROM `$tableName`")) { // table already exists
			if($row = @db_fetch_array($res)) {
				echo $tableText('table exists', $row[0]);
				// A rename into a name that another table of the database holds (a table deleted from
				// the project keeps its records there) cannot be made, and neither can what goes with
				// it: the owners and rights of the renamed table's records would pass to the other
				// table's name, and the changes of its columns would be made on the other table. The
				// rename is named as not made, and both tables stay as they are.
				if($oldTableName !== '' && strcasecmp($oldTableName, $tableName) !== 0 &&
					@db_query("SELECT 1 FROM `$oldTableName` LIMIT 0") &&
					!(defined('SCHEMA_CHANGES_SPENT') && SCHEMA_CHANGES_SPENT)
				) {
					echo '<br>' . $outcome($arrAlter[0], false,
						"The database already holds a table named '$tableName', so the table '$oldTableName' " .
						"was not renamed and none of its changes were made. Rename or remove the table " .
						"'$tableName' of the database, then rename '$oldTableName' to '$tableName'.");
					$arrAlter = [];
				}
				if(!empty($arrAlter) && !(defined('SCHEMA_CHANGES_SPENT') && SCHEMA_CHANGES_SPENT)) {
					echo '<br>';
					foreach($arrAlter as $alter) {
						if($alter != '') {
							// a stored value that the changed column cannot hold stops the change
							$ok = db_alter_keeping_values($alter, $error);
							echo $outcome($alter, $ok, $error);
						}
					}
				} else {
					echo $Translation['table uptodate'];
				}
			} else {
				echo $tableText('couldnt count');
			}
		} else { // given tableName doesn't exist

			if($oldTableName != '') { // if we have a table rename query
				if($ro = @db_query("SELECT COUNT(1) FROM `$oldTableName`")) { // if old table exists, rename it.
					$renameQuery = array_shift($arrAlter); // get and remove rename query

					$renamed = (bool) @db_query($renameQuery);
					echo $outcome($renameQuery, $renamed);
					// the import jobs under way for the table follow it to its new name
					if($renamed && preg_match('/^ALTER TABLE `([^`]+)` RENAME `/', $renameQuery, $from) && class_exists('CSVImportUI'))
						CSVImportUI::tableRenamed($from[1], $tableName);

					if(!empty($arrAlter)) setupTable($tableName, $arrAlter, true); // execute Alter queries on renamed table ...
				} else { // if old tableName doesn't exist (nor the new one since we're here), then just create the table.
					setupTable($tableName, [], true); // no Alter queries passed ...
				}
			} else { // tableName doesn't exist and no rename, so just create the table
				echo $tableText('creating table');
				if(!$createSQL || !@db_query($createSQL)) {
					echo HtmlTemplate::page('<span class="label label-danger"><%%TRANSLATION(failed)%%></span>' .
						'<div class="text-danger"><%%TRANSLATION(mysql said)%%><%%ERROR%%></div>', ['ERROR' => (string) db_error(db_link())]);

					// create table with a dummy field
					@db_query("CREATE TABLE IF NOT EXISTS `$tableName` (`_dummy_deletable_field` TINYINT)");
				} else {
					echo HtmlTemplate::page('<span class="label label-success"><%%TRANSLATION(ok)%%></span>');
				}
			}

			// set Admin group permissions for newly created table if membership_grouppermissions exists
			if($ro = @db_query("SELECT COUNT(1) FROM `membership_grouppermissions`")) {
				// get Admins group id
				$ro = @db_query("SELECT `groupID` FROM `membership_groups` WHERE `name`='Admins'");
				if($ro) {
					$adminGroupID = intval(db_fetch_row($ro)[0] ?? 0);
					if($adminGroupID) @db_query("INSERT IGNORE INTO `membership_grouppermissions` SET
						`groupID`='$adminGroupID',
						`tableName`='$tableName',
						`allowInsert`=1, `allowView`=1, `allowEdit`=1, `allowDelete`=1
					");
				}
			}
		}

		echo '</div>';

		if(!@db_query("SELECT 1 FROM `$tableName` LIMIT 0")) $GLOBALS['schemaTablesMissing'][] = $tableName;

		$out = ob_get_clean();
		if(defined('DRAVONA_SETUP') && DRAVONA_SETUP) echo $out;
	}
