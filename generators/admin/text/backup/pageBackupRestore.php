<?php
	require(__DIR__ . '/incCommon.php');

	$backup = new Backup($_REQUEST);

	class Backup {
		private $curr_dir;
		private $cmd = '';
		private $curr_page = '';
		private $lang = [];
		private $request = [];
		private $error_back_link = '';
		private $backup_log = '';
		private $initial_ts = 0;
		/* the job that the backup page follows (see follow_job()), once its request has been answered */
		private $job = '';

		/* the five groups of tables that a backup includes or leaves out, in this order; only the
		   data tables are the project's, the others are the application's own */
		const MEMBERSHIP_TABLES = ['membership_grouppermissions', 'membership_groups', 'membership_userpermissions', 'membership_users'];
		const RECORDS_OWNERSHIP_TABLES = ['membership_userrecords', 'dravona_saved_filters'];
		const QUERY_LOG_TABLES = ['dravona_query_log'];
		const TEMP_TABLES = ['dravona_csv_import_jobs', 'membership_cache', 'membership_usersessions'];
		const DEFAULT_GROUPS = 'data,membership,records_ownership';

		/* a backup file's name without its extension */
		const BACKUP_NAME = '/^[a-f0-9]{17,32}$/iD';

		/*
		 * A backup is kept as "<name>.sql.php": the dump behind a first line that stops PHP at once, so
		 * that a server asked for the file by its address runs it and sends nothing. The download and
		 * the restore pass the dump on without that line.
		 */
		const BACKUP_EXTENSION = '.sql.php';
		const GUARD = "<?php __halt_compiler();\n";

		/*
		 * The first line of a backup's header, and the line that ends a backup whose dump ran to its
		 * end. The closing line carries the SHA-256 of every byte before it (the header and the dump,
		 * without the guard line), so that a file changed anywhere after it was made is told apart;
		 * backups made before it carried one end with the bare closing line.
		 */
		const HEADER_LINE = '-- Dravona Backup';
		const CLOSING_LINE = '-- Dravona Backup complete';
		const CHECKSUM_LABEL = ', SHA-256 ';
		/* the header line of a restore's safety copy, before the name of the backup restored */
		const SAFETY_LINE = '-- Safety copy taken before restoring backup ';

		public function __construct($request = []) {
			global $Translation;

			$this->curr_dir = __DIR__;
			$this->curr_page = basename(__FILE__);
			$this->initial_ts = microtime(true);
			$this->lang = $Translation;
			$this->error_back_link = HtmlTemplate::page('<div class="text-center vspacer-lg"><a href="<%%PAGE%%>" class="btn btn-danger btn-lg">' .
				'<i class="glyphicon glyphicon-chevron-left"></i> <%%TRANSLATION(back and retry)%%></a></div>', ['PAGE' => $this->curr_page]);

			if(!$this->create_backup_folder() && is_xhr()) {
				$this->fail_empty();
			}

			$this->process_request($request);
			$action = $this->request['action'];
			// a restore asked for by a form of the admin area (the safety copy offered on its home
			// page) is sent on to the backup page, which follows its job, or, refused before it
			// started, answers with a page; the backup page's own requests get the bare text
			$page_answer = $action === 'restore' && $this->request_or('answer', '') === 'page';
			if($page_answer) ob_start();
			$result = $this->$action();
			if($this->job !== '') {
				$this->finish_followed_job($result === true, (string) ob_get_clean() . $this->cmd . "\n\n" . $this->backup_log);
				return;
			}
			if($page_answer) {
				$this->page_answer($result === true, ob_get_clean());
				return;
			}

			if($result === true || $result === false) {
				echo $this->cmd . "\n\n" . $this->backup_log;
				if($result === false) $this->status_500();
				return;
			}

			echo $result;
		}

		/* the answer of a restore as a page of the admin area: what happened, and the ways on */
		protected function page_answer($ok, $said) {
			$said = trim($said . "\n" . $this->cmd . "\n" . $this->backup_log);
			if(!$ok) $this->status_500();
			echo $this->header();
			echo HtmlTemplate::page(<<<'HTML'
			<div class="page-header"><h1><%%TRANSLATION(database backups)%%></h1></div>
			<div class="alert alert-<%%CLASS%%>" id="restore-answer">
				<b><%%TITLE%%></b>
				<pre dir="ltr"><%%SAID%%></pre>
			</div>
			<a href="pageHome.php" class="btn btn-default"><i class="glyphicon glyphicon-home"></i> <%%TRANSLATION(admin area)%%></a>
			<a href="<%%PAGE%%>" class="btn btn-default hspacer-md"><i class="glyphicon glyphicon-hdd"></i> <%%TRANSLATION(database backups)%%></a>

HTML
				, ['CLASS' => $ok ? 'success' : 'danger', 'TITLE' => $this->lang[$ok ? 'backup restored' : 'restore error'],
					'SAID' => $said, 'PAGE' => $this->curr_page]);
			$this->footer();
		}

		protected function debug($msg, $html = true) {
			if(!defined('DEBUG_MODE') || !DEBUG_MODE) return '';
			return $html ? "<pre>DEBUG: {$msg}</pre>" : " [DEBUG: {$msg}] ";
		}

		protected function elapsed() {
			return number_format(microtime(true) - $this->initial_ts, 3);
		}

		protected function process_request($request) {
			$candidate = null;
			if(isset($request['action']) && csrf_token(true)) $candidate = $request['action'];

			if(!is_string($candidate) || !in_array($candidate, $this->controllers(), true))
				$request['action'] = 'main';

			$this->request = $request;
		}

		protected function controllers() {
			$names = [];
			$class = new ReflectionClass($this);
			foreach($class->getMethods(ReflectionMethod::IS_PUBLIC) as $method)
				$names[] = $method->name;

			return $names;
		}

		protected function request_or($var, $default) {
			return isset($this->request[$var]) ? $this->request[$var] : $default;
		}

		protected function header() {
			$Translation = $this->lang;
			ob_start();
			$GLOBALS['page_title'] = $this->lang['database backups'];
			include($this->curr_dir . '/incHeader.php');
			return ob_get_clean();
		}

		protected function footer() {
			$Translation = $this->lang;
			ob_start();
			include($this->curr_dir . '/incFooter.php');
		}

		protected function get_specified_backup_file() {
			$name = $this->request_or('md5_hash', '');
			if(!is_string($name) || !preg_match(self::BACKUP_NAME, $name)) return false;

			$path = "{$this->curr_dir}/backups/{$name}" . self::BACKUP_EXTENSION;
			if(!is_file($path)) return false;

			return $path;
		}

		public function main() {
			ob_start();
			echo $this->header();
			$folder_ok = $this->create_backup_folder();
			$t = $this->lang;
			echo HtmlTemplate::page(<<<'HTML'

			<div class="page-header"><h1><%%TRANSLATION(database backups)%%></h1></div>

			<div id="in-page-notifications"></div>
			<script>
				$j(function() {
					$j('.notifcation-placeholder').appendTo('#in-page-notifications');
				})
			</script>


HTML
			);
			echo csrf_token();

			echo Notification::show([
				'message' => '<i class="glyphicon glyphicon-info-sign"></i> ' . $t['about backups'],
				'class' => 'info',
				'dismiss_days' => 30,
				'id' => 'info-about-backups',
			]);

			if(!$folder_ok) {
				echo Notification::show([
					'message' => $t['cant create backup folder'],
					'class' => 'danger',
					'dismiss_seconds' => 900,
				]);
				$this->footer();
			}

			$groups = [
				['data', 'backup group data tables', true],
				['membership', 'backup group membership', true],
				['records_ownership', 'backup group records ownership', true],
				['query_logs', 'backup group query logs', false],
				['temp', 'backup group temp tables', false],
			];
			$options = '';
			foreach($groups as $g)
				$options .= HtmlTemplate::page(<<<'HTML'
					<div class="checkbox">
						<label class="<%%CLASS%%>">
							<input type="checkbox" name="backup_group[]" value="<%%GROUP%%>"<%%CHECKED%%>> <%%CAPTION%%>
						</label>
					</div>

HTML
					, ['CLASS' => $g[2] ? 'text-bold' : 'text-muted', 'GROUP' => $g[0], 'CHECKED' => $g[2] ? ' checked' : '',
						'CAPTION' => SafeHtml::from($t[$g[1]])]);

			echo HtmlTemplate::page(<<<'HTML'

			<div class="well">
				<i class="glyphicon glyphicon-info-sign"></i> <%%TRANSLATION(backup restore commands hint)%%>
			</div>

			<button type="button" id="create-backup" class="vspacer-lg btn btn-primary btn-lg"><i class="glyphicon glyphicon-plus"></i> <%%TRANSLATION(create backup file)%%></button>
			<a href="#" id="toggle-backup-options" class="hspacer-lg"><i class="glyphicon glyphicon-cog"></i> <%%TRANSLATION(choose what to backup)%%></a>

			<div id="backup-options" class="well vspacer-lg hidden">
				<h4><%%TRANSLATION(backup table groups)%%></h4>
<%%GROUPS%%>			</div>

			<pre id="backup-log" class="hidden text-left" dir="ltr"></pre>

			<h2><%%TRANSLATION(available backups)%%></h2>
			<div id="backup-files-list"></div>

			<style>
				.backup-file { border-bottom: solid 1px #aaa; padding: .75em; margin: 0; }
				.group-tag { font-size: .65em; vertical-align: middle; font-weight: normal; }
				/* a phone: a backup's buttons share the screen's width above its date, their captions wrapping */
				@media (max-width: 767px) {
					.backup-file { padding: .75em 0; }
					.backup-file .btn-group { display: flex; margin: 0 0 .5em; }
					.backup-file .btn-group > .btn { flex: 1 1 0; min-width: 0; white-space: normal; }
					#create-backup { white-space: normal; }
				}
			</style>

HTML
				, ['GROUPS' => SafeHtml::from($options)]);
			?>
			<script>
				$j(function() {
					var page = <?php echo json_encode($this->curr_page, JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>;
					// a restore that a form of the admin area started: the page follows its job
					var followedJob = <?php echo json_encode($this->followed_job_name(), JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>;
					// {{PAGE_SCRIPT}}
				})
			</script>

			<?php
			$this->footer();
		}

		public function get_backup_files() {
			$dir = "{$this->curr_dir}/backups";
			// no backup yet (or no folder for them yet) is an empty list
			if(!is_dir($dir)) return '[]';
			$handle = @opendir($dir);
			if(!$handle) return false;

			$adminConfig = config('adminConfig');
			$format = !empty($adminConfig['PHPDateTimeFormat']) ? $adminConfig['PHPDateTimeFormat'] : 'Y-m-d H:i:s';

			$files = [];
			while(($entry = readdir($handle)) !== false) {
				if(!preg_match('/^([a-f0-9]{17,32})\.sql\.php$/iD', $entry, $m)) continue;

				$path = "{$dir}/{$entry}";
				$mtime = (int) @filemtime($path);
				$files[] = [
					'mtime' => $mtime,
					'entry' => [
						'md5_hash' => $m[1],
						'datetime' => date($format, $mtime),
						'size' => number_format(round(max(0, (int) @filesize($path) - strlen(self::GUARD)) / 1024)),
						'groups' => $this->backup_groups_of($path),
						// a restore's safety copy: the backup whose restore it was taken before
						'safety_for' => $this->safety_copy_of($path),
						// a dump that was broken off: no closing line, and nothing to restore
						'cut_off' => !backup_file_is_whole($path),
					],
				];
			}
			closedir($handle);

			if(!count($files)) return '[]';

			// newest first; backups of the same second by name, so that each of them is listed
			usort($files, function($a, $b) {
				if($a['mtime'] != $b['mtime']) return $b['mtime'] <=> $a['mtime'];
				return strcmp($a['entry']['md5_hash'], $b['entry']['md5_hash']);
			});

			return json_encode(array_map(function($f) { return $f['entry']; }, $files));
		}

		/* the first match of $pattern among the first 10 lines of a backup file (its header), or false */
		protected function header_match($path, $pattern) {
			$fp = @fopen($path, 'r');
			if(!$fp) return false;

			$found = false;
			for($i = 0; $i < 10; $i++) {
				$line = fgets($fp, 8192);
				if($line === false) break;
				if(preg_match($pattern, $line, $m)) {
					$found = $m;
					break;
				}
			}
			fclose($fp);

			return $found;
		}

		/* the groups that the header of a backup file names */
		protected function backup_groups_of($path) {
			$m = $this->header_match($path, '/^-- Included groups: (.+)$/m');
			return $m ? array_values(array_filter(explode(',', trim($m[1])), 'strlen')) : [];
		}

		/* the name of the backup whose restore a safety copy was taken before, as its header says; '' for other backups */
		protected function safety_copy_of($path) {
			$m = $this->header_match($path, '/^' . preg_quote(self::SAFETY_LINE, '/') . '([a-f0-9]{17,32})$/m');
			return $m ? $m[1] : '';
		}

		/* the database tool setting as words to run, or false (with the reason in the answer) when it can't run */
		protected function tool_words($setting, $default, $label, $kind) {
			$adminConfig = config('adminConfig');
			$command = array_key_exists($setting, $adminConfig) ? trim((string) $adminConfig[$setting]) : '';
			if($command === '') $command = $default;

			$words = db_tool_words($command, $kind);
			if($words === false) {
				$this->cmd = $command;
				$this->backup_log = strip_tags(db_tool_refusal($kind, $this->lang[$label], $this->lang['db tool command not accepted']));
			}

			return $words;
		}

		public function create_backup() {
			// the groups to include
			$requested = $this->request_or('backup_groups', self::DEFAULT_GROUPS);
			$included = is_array($requested) ? array_map('strval', $requested) : explode(',', (string) $requested);

			$lock = maintenance_job_lock();
			if(!$lock) maintenance_job_busy();
			clear_job_temp_files();

			// maintenance mode is on while the dump runs, and afterwards as it was before, unless the
			// dump reads every table in one transaction: then it sees the data as they were at its start
			// while members go on working
			$closed = !$this->dump_reads_in_one_transaction($included);
			$was_on = maintenance_mode();
			if($closed) maintenance_mode(true);
			$made = $this->make_backup($included);
			if($closed) maintenance_mode($was_on);
			maintenance_job_unlock($lock);
			$this->cmd = $made['cmd'];
			$this->backup_log = $made['log'];

			return $made['ok'];
		}

		/*
		 * Whether the dump of the groups $included reads all it dumps in one consistent transaction:
		 * the backup command asks for one (--single-transaction, without table locks) and every table
		 * it dumps is transactional (InnoDB). A table of another engine, or a command without it, is
		 * dumped while maintenance mode keeps members from writing.
		 */
		protected function dump_reads_in_one_transaction($included) {
			$adminConfig = config('adminConfig');
			$command = array_key_exists('dbBackupCommand', $adminConfig) ? trim((string) $adminConfig['dbBackupCommand']) : '';
			$words = db_tool_words($command === '' ? DB_BACKUP_COMMAND : $command, 'backup');
			if($words === false || !in_array('--single-transaction', $words, true) || in_array('--lock-tables', $words, true)) return false;

			$left_out = [];
			foreach($this->table_groups() as $group => $tables)
				if(!in_array($group, $included, true)) $left_out = array_merge($left_out, $tables);
			$eo = ['silentErrors' => true];
			$res = sql("SELECT `TABLE_NAME`, `ENGINE` FROM `information_schema`.`TABLES` WHERE `TABLE_SCHEMA`=DATABASE() AND `TABLE_TYPE`='BASE TABLE'", $eo);
			if(!$res) return false;
			while($row = db_fetch_row($res))
				if(!in_array($row[0], $left_out, true) && strcasecmp((string) $row[1], 'InnoDB') !== 0) return false;
			return true;
		}

		/*
		 * Dumps the tables of the groups $included (and every table of no group) into a new backup
		 * file: ['ok' => whether it was made, 'name' => its name, 'cmd' => the command line as the
		 * administrator sees it, 'log' => the tool's messages]. A dump that fails leaves no file.
		 * The caller switches maintenance mode on around it. $note, when given, is one more line of
		 * the header; $name, when given, the name of the new backup.
		 */
		protected function make_backup($included, $note = '', $name = '') {
			$made = ['ok' => false, 'name' => '', 'cmd' => '', 'log' => ''];
			$config = $this->connection_config();
			$words = $this->tool_words('dbBackupCommand', DB_BACKUP_COMMAND, 'db backup command', 'backup');
			if($words === false) {
				$made['cmd'] = $this->cmd;
				$made['log'] = $this->backup_log;
				return $made;
			}
			$command = implode(' ', $words);

			// the tables of the groups left out
			$groups = $this->table_groups();
			$ignore = [];
			foreach($groups as $group => $tables) {
				if(in_array($group, $included, true)) continue;
				foreach($tables as $table)
					$ignore[] = '--ignore-table=' . $config['database'] . '.' . $table;
			}

			$made['name'] = $name !== '' ? $name : $this->new_backup_name();
			$dump_file = normalize_path($this->curr_dir) . '/backups/' . $made['name'] . self::BACKUP_EXTENSION;

			// header lines naming the groups, in front of the dump
			$in = $out = [];
			foreach(array_keys($groups) as $group) {
				if(in_array($group, $included, true)) $in[] = $group;
				else $out[] = $group;
			}
			$header = self::HEADER_LINE . "\n" . ($note !== '' ? "{$note}\n" : '') . "-- Included groups: " . implode(',', $in) . "\n-- Excluded groups: " . implode(',', $out) . "\n\n";

			$arguments = array_merge($ignore, [$config['database']]);
			$made['cmd'] = $this->shown_command_line($command, $config, $this->shown_arguments($arguments) . ' > ' . escapeshellarg($dump_file), '(', ') 2>&1');

			if(@file_put_contents($dump_file, self::GUARD . $header) === false) {
				$made['log'] = 'Error: the backup file could not be written.';
				return $made;
			}
			@chmod($dump_file, 0600);

			$output = [];
			$status = $this->run_tool($words, $config, $arguments, null, $dump_file, $output);

			$made['log'] = implode("\n", $output);
			// the closing line tells a whole backup from one that was cut off, its checksum one that was changed
			$checksum = $status === 0 ? $this->checksum_of($dump_file, strlen(self::GUARD), -1) : false;
			if($checksum === false || @file_put_contents($dump_file, self::CLOSING_LINE . self::CHECKSUM_LABEL . $checksum . "\n", FILE_APPEND) === false) {
				@unlink($dump_file);
				return $made;
			}

			$made['ok'] = true;
			return $made;
		}

		/*
		 * Restores a backup. The whole file is checked first: a file that is not one of this page's
		 * backups, that was cut off, or whose content does not match the checksum of its closing
		 * line is refused before anything changes; a backup made before backups carried a checksum
		 * is restored only once the administrator has confirmed it (restore_unchecked=1). The check
		 * reads the very copy that the client then loads. The tables that the backup replaces are
		 * kept in a safety backup, so that a statement that still fails part way leaves a way back;
		 * a restore that succeeds removes it.
		 */
		public function restore() {
			$file = $this->get_specified_backup_file();
			if(!$file) $this->refuse_unknown_backup();

			$config = $this->connection_config();
			$words = $this->tool_words('dbRestoreCommand', DB_RESTORE_COMMAND, 'db restore command', 'restore');
			if($words === false) {
				echo $this->cmd . "\n" . $this->backup_log;
				$this->cmd = $this->backup_log = '';
				return false;
			}
			$command = implode(' ', $words);

			$arguments = [$config['database']];
			$shown = $this->shown_command_line($command, $config, $this->shown_arguments($arguments) . ' < ' . escapeshellarg($file), '', ' 2>&1');

			// the client reads the dump without the guard line, from a copy only the web server's user can read
			$input = $this->unguarded_copy($file);
			if($input === false) {
				echo $shown . "\nError: the backup file could not be read.";
				return false;
			}

			$checked = false;
			$damage = $this->damage_of($input, $checked);
			if($damage !== '') {
				@unlink($input);
				echo $damage . "\nNothing was restored: the database is as it was.";
				return false;
			}
			if(!$checked && $this->request_or('restore_unchecked', '') !== '1') {
				@unlink($input);
				$this->ask_to_restore_unchecked();
			}

			$lock = maintenance_job_lock();
			if(!$lock) {
				@unlink($input);
				maintenance_job_busy();
			}
			// what earlier jobs that were broken off left in the jobs' folder (never this job's copy)
			foreach((array) @scandir(dirname($input)) as $entry)
				if(is_file(dirname($input) . "/{$entry}") && dirname($input) . "/{$entry}" !== $input) @unlink(dirname($input) . "/{$entry}");

			// the rest runs as a job that a page follows: the request is answered now
			if($this->request_or('follow', '') === '1' || $this->request_or('answer', '') === 'page') $this->follow_job();

			// maintenance mode is on while the tables are replaced, and afterwards as it was before
			$was_on = maintenance_mode();
			maintenance_mode(true);
			$restoring = basename($file, self::BACKUP_EXTENSION);
			$tables = $this->tables_of_dump($input);

			// noted from before the safety copy until the client has loaded the whole backup: a restore
			// broken off part way (its worker, the dump or the client killed) leaves the note, and the
			// admin area's home page says what happened and offers the safety copy when it is whole
			$state = ['backup' => $restoring, 'safety' => $this->new_backup_name(), 'started' => time(), 'stage' => 'safety'];
			@file_put_contents(restore_state_file(), json_encode($state));
			$safety = $this->make_backup($this->backup_groups_of($input), self::SAFETY_LINE . $restoring, $state['safety']);
			if(!$safety['ok']) {
				@unlink(restore_state_file());
				maintenance_mode($was_on);
				maintenance_job_unlock($lock);
				@unlink($input);
				echo "A safety backup of the current data could not be made, so nothing was restored: the database is as it was.\n" .
					$safety['cmd'] . "\n" . $safety['log'];
				return false;
			}

			$state['stage'] = 'restore';
			@file_put_contents(restore_state_file(), json_encode($state));
			$record = $this->schema_changes_record();
			$output = [];
			try {
				$status = $this->run_tool($words, $config, $arguments, $input, null, $output);
			} finally {
				@unlink($input);
			}
			// a client told to go on past failing statements (--force) ends with status 0 all the
			// same: its messages tell whether a statement failed, and then the restore did not succeed
			$failed = $status === 0 ? preg_match_all('/^ERROR \d+/m', implode("\n", $output)) : 0;
			if($failed) $status = 1;
			if($status === 0) {
				@unlink(restore_state_file());
				if($record !== null) $this->keep_schema_changes_record($record, $tables);
				$this->update_restored_schema();
			}
			maintenance_mode($was_on);
			maintenance_job_unlock($lock);

			if($status !== 0) {
				echo ($failed
						? "The restore went on past {$failed} failing " . ($failed == 1 ? 'statement' : 'statements') . ' (its command goes on after errors), ' .
							"so the tables hold only part of the backup's data.\n"
						: "The restore stopped part way: the tables before the failing statement may already hold the backup's data.\n") .
					'What the database held before is kept in the safety backup made just now, ' . backup_list_name($safety['name']) .
					' (listed at the top): restore that backup to get it back.' . "\n\n" .
					$shown . "\n" . implode("\n", $output);
				return false;
			}

			@unlink("{$this->curr_dir}/backups/{$safety['name']}" . self::BACKUP_EXTENSION);
			$this->backup_log = trim($this->signed_out_notice($was_on) . "\n" . $this->tables_left_out($restoring, $tables));
			return true;
		}

		/*
		 * The record of the schema changes that ran on each table, as updateDB.php keeps it: table
		 * name => the row's statements; null when it can't be read.
		 */
		protected function schema_changes_record() {
			$eo = ['silentErrors' => true];
			$res = sql('SELECT `tableName`, `statements` FROM `dravona_schema_changes`', $eo);
			if(!$res) return null;
			$record = [];
			while($row = db_fetch_row($res)) $record[(string) $row[0]] = (string) $row[1];
			return $record;
		}

		/*
		 * Every backup holds the whole record of schema changes (its table belongs to no group), but
		 * a row of it speaks for its own table only. A backup that does not hold a table (its group
		 * left out, or the table added since) brings back that table's row as it was when the
		 * backup was made, and the schema update after the restore would make the table's changes
		 * again on a table that has them: a field dropped and made anew would lose its values. The
		 * rows of the tables that the dump did not make are put back as they were before the restore
		 * ($before, from schema_changes_record()); $restored names the tables it made.
		 */
		protected function keep_schema_changes_record($before, $restored) {
			$after = $this->schema_changes_record();
			if($after === null) return;
			$eo = ['silentErrors' => true];
			foreach(array_unique(array_merge(array_keys($before), array_keys($after))) as $table) {
				if(in_array($table, $restored, true) || ($after[$table] ?? null) === ($before[$table] ?? null)) continue;
				$key = makeSafe($table);
				if(!isset($before[$table]))
					sql("DELETE FROM `dravona_schema_changes` WHERE `tableName`='{$key}'", $eo);
				else
					sql("REPLACE INTO `dravona_schema_changes` SET `tableName`='{$key}', `statements`='" . makeSafe($before[$table]) . "'", $eo);
			}
		}

		/* the names of the tables that a dump makes (its CREATE TABLE statements), in its order */
		protected function tables_of_dump($file) {
			$tables = [];
			$fp = @fopen($file, 'rb');
			if(!$fp) return $tables;
			while(($line = fgets($fp, 65536)) !== false) {
				if(preg_match('/^CREATE TABLE `((?:[^`]|``)+)`/', $line, $m)) $tables[] = str_replace('``', '`', $m[1]);
				// the rest of a line longer than the buffer: never a statement's beginning
				while(substr($line, -1) !== "\n" && ($line = fgets($fp, 65536)) !== false);
			}
			fclose($fp);
			return array_values(array_unique($tables));
		}

		/*
		 * What a restore of the backup $backup, which made the tables $tables, did not restore into the
		 * application: tables of the backup that the application's design no longer has (a table
		 * renamed or removed since the backup was made), and tables of the application that the
		 * backup does not hold, and restored tables whose columns differ from the design (a backup
		 * made by another version of the application, whose changes of fields the schema update could
		 * not make). Noted for the admin area's home page, which names them until they are dealt with;
		 * '' when there are none.
		 */
		protected function tables_left_out($backup, $tables) {
			// the application's tables whoever is signed in now (the restored accounts may have ended this sign-in)
			$own = array_merge(array_keys(getTableList(true)), self::MEMBERSHIP_TABLES, self::RECORDS_OWNERSHIP_TABLES, self::QUERY_LOG_TABLES, self::TEMP_TABLES);
			$foreign = array_values(array_filter($tables, function($t) use ($own) {
				return !in_array($t, $own, true) && !preg_match('/^(dravona_|membership_)/', $t);
			}));
			$missing = in_array('data', $this->backup_groups_of_name($backup), true)
				? array_values(array_diff(array_keys(getTableList(true)), $tables)) : [];

			$columns = design_column_deviations($tables);

			$note = restore_left_out_file();
			if(!count($foreign) && !count($missing) && !count($columns)) {
				@unlink($note);
				return '';
			}
			$left_out = ['backup' => $backup, 'foreign' => $foreign, 'missing' => $missing, 'columns' => $columns];
			@file_put_contents($note, json_encode($left_out + ['restored' => time()]));
			return restore_left_out_text($left_out);
		}

		/* the groups that the header of the backup $name names */
		protected function backup_groups_of_name($name) {
			return $this->backup_groups_of("{$this->curr_dir}/backups/{$name}" . self::BACKUP_EXTENSION);
		}

		/*
		 * Answers the restore request at once and goes on with the restore after the answer: the
		 * backup page follows the job (restore_status) and shows what it said once it ends, so no
		 * proxy's time-out for a long request cuts it off. The backup page's own request gets the
		 * job's name, {"job": name}; a form of the admin area (the safety copy offered on its home
		 * page) is sent on to the backup page, which follows the job named in its address. The
		 * worker does not stop when the page's connection goes. The job's report is kept in the
		 * backups' folder until the page has read it.
		 */
		protected function follow_job() {
			$this->job = bin2hex(random_bytes(16));
			$this->write_job(['state' => 'running', 'started' => time()]);

			ignore_user_abort(true);
			@set_time_limit(0);
			// the page's next requests share the session: it is not held while the job runs
			if(session_status() === PHP_SESSION_ACTIVE) session_write_close();
			while(ob_get_level()) ob_end_clean();
			if($this->request_or('answer', '') === 'page') {
				$body = '';
				http_response_code(303);
				header('Location: ' . application_url("admin/{$this->curr_page}?job={$this->job}&" . WindowMessages::windowIdQuery()));
			} else {
				$body = json_encode(['job' => $this->job]);
				header('Content-Type: application/json; charset=utf-8');
			}
			header('Content-Length: ' . strlen($body));
			header('Connection: close');
			echo $body;
			flush();
			if(function_exists('fastcgi_finish_request')) fastcgi_finish_request();
			// what the job says is its report
			ob_start();
		}

		/* the restore job that the page's address names for the page to follow; '' for none */
		protected function followed_job_name() {
			$job = $this->request_or('job', '');
			return (is_string($job) && preg_match('/^[0-9a-f]{32}$/D', $job) ? $job : '');
		}

		protected function job_file($job) {
			return "{$this->curr_dir}/backups/restore-job-{$job}.json";
		}

		protected function write_job($state) {
			$file = $this->job_file($this->job);
			@file_put_contents("{$file}.tmp", json_encode($state, JSON_INVALID_UTF8_SUBSTITUTE));
			@rename("{$file}.tmp", $file);
		}

		protected function finish_followed_job($ok, $said) {
			// the report is what the request would have answered (UTF-8, as script answers are), the
			// tools' messages as they wrote them
			$this->write_job(['state' => 'done', 'ok' => $ok, 'said' => Charset::fromTool($said)]);
		}

		/*
		 * The state of a followed restore job (job=name): {"state": "running"}, {"state": "done",
		 * "ok": bool, "said": text} (the report then goes), {"state": "broken", "said": text} when the
		 * job stopped without a report (its worker was killed), {"state": "gone"} when there is no
		 * such report. Waits up to 20 seconds for the job to end before it answers "running".
		 */
		public function restore_status() {
			if(session_status() === PHP_SESSION_ACTIVE) session_write_close();
			$job = $this->followed_job_name();
			if($job === '') $this->refuse_unknown_backup();
			$file = $this->job_file($job);
			$read = function() use ($file) {
				clearstatcache();
				$state = @json_decode((string) @file_get_contents($file), true);
				return is_array($state) ? $state : null;
			};

			$until = microtime(true) + 20;
			$lock_free_since = null;
			while(true) {
				$state = $read();
				if(!$state) return json_encode(['state' => 'gone']);
				if(($state['state'] ?? '') === 'done') {
					@unlink($file);
					return json_encode(['state' => 'done', 'ok' => !empty($state['ok']), 'said' => (string) ($state['said'] ?? '')]);
				}

				// a job whose lock is free for a while and that wrote no report was broken off
				$lock = maintenance_job_lock();
				if($lock) {
					if($lock_free_since === null) $lock_free_since = microtime(true);
					$broken = microtime(true) - $lock_free_since > 3;
					// what the broken job left in the jobs' folder goes
					if($broken) clear_job_temp_files();
					maintenance_job_unlock($lock);
					if($broken) {
						@unlink($file);
						return json_encode(['state' => 'broken', 'said' => 'The restore was broken off before it ended (its worker stopped). ' .
							'The admin area\'s home page says what it left and offers the safety copy of the data as they were before.']);
					}
				} else {
					$lock_free_since = null;
				}

				if(microtime(true) > $until) return json_encode(['state' => 'running']);
				usleep(250000);
			}
		}

		/* forgets the note of a restore that did not finish, or of the tables a restore left out, once the administrator has dealt with it */
		public function forget_restore_note() {
			$lock = maintenance_job_lock();
			if(!$lock) maintenance_job_busy();
			$which = $this->request_or('note', '');
			if($which === 'unfinished') @unlink(restore_state_file());
			if($which === 'left_out') @unlink(restore_left_out_file());
			maintenance_job_unlock($lock);
			while(ob_get_level()) ob_end_clean();
			header('Location: pageHome.php');
			exit;
		}

		/*
		 * The restored tables are as they were when the backup was made, which may be before the
		 * application's design last changed (a field renamed or added). The guard file of
		 * updateDB.php speaks of the tables it set up, not of these: it goes, and the schema set-up
		 * runs on them at once, while maintenance mode still keeps members out, so that they come
		 * out in this design, a renamed column with its restored values. The changes that the
		 * backup's own record of schema changes says ran are not made again; one that the database
		 * refuses is named on the admin area's home page.
		 */
		protected function update_restored_schema() {
			@unlink(APP_DIR . '/setup' . Authentication::tenantIdPadded() . '.md5');
			@include_once(APP_DIR . '/updateDB.php');
		}

		/*
		 * What the administrator who ran a restore must know when the restored accounts no longer
		 * hold this sign-in (the backup was made before the account's password or session key
		 * changed): that the sign-in ended, and how to sign in again. '' while the sign-in stands.
		 */
		protected function signed_out_notice($maintenance_on) {
			Authentication::clearCache();
			if(Authentication::getAdmin()) return '';

			return "Your sign-in has ended: the restored backup holds the members' accounts as they were when it was made, " .
				"and your account then did not hold this sign-in.\n" .
				'Sign in again at ' . application_url('index.php?signIn=1') . ' with the user name and password that your account had when the backup was made.' .
				($maintenance_on ? "\nMaintenance mode is on: the sign-in page stays open, and administrators get in; other members see the maintenance message." : '');
		}

		/*
		 * Ends a restore of a backup without a checksum that the administrator has not confirmed:
		 * 428 with the question, nothing done. The page asks it and sends the restore again with
		 * restore_unchecked=1 once it is confirmed.
		 */
		protected function ask_to_restore_unchecked() {
			while(ob_get_level()) ob_end_clean();
			http_response_code(428);
			@header('Content-Type: text/plain; charset=UTF-8');
			echo 'This backup was made before backups carried a checksum, so whether it was changed since it was made ' .
				'cannot be checked. Restore it only if you know that it is as it was made.';
			exit;
		}

		/*
		 * What makes a file unfit to restore, as a sentence; empty when it is whole. A backup begins
		 * with this page's header (after the guard line) and ends with the closing line of a dump
		 * that ran to its end: the page's own, whose checksum must match every byte before it, or
		 * for backups made before it carried one the bare closing line or the dump tool's own.
		 * $checked tells whether a checksum vouched for the content.
		 */
		protected function damage_of($file, &$checked = false) {
			$checked = false;
			clearstatcache();
			$size = @filesize($file);
			$fp = @fopen($file, 'rb');
			if(!$fp || $size === false) return 'The backup file could not be read.';

			$head = (string) fread($fp, strlen(self::GUARD) + strlen(self::HEADER_LINE) + 3);
			$offset = 0;
			// a copy whose line ends were turned into CR LF has its guard line so too
			foreach([self::GUARD, str_replace("\n", "\r\n", self::GUARD)] as $guard)
				if(strpos($head, $guard) === 0) {
					$head = substr($head, strlen($guard));
					$offset = strlen($guard);
					break;
				}
			if(strpos($head, self::HEADER_LINE . "\r\n") === 0) {
				fclose($fp);
				return 'The backup file was changed after it was made: its line ends were turned into CR LF (as a copy in text mode ' .
					'or an editor may do), so its statements and checksum no longer match. Restore the file as it was made (a copy in binary mode).';
			}
			if(strpos($head, self::HEADER_LINE . "\n") !== 0) {
				fclose($fp);
				return 'This file is not a backup made by this page: it does not begin with the backup header.';
			}

			$tail_length = min($size, 4096);
			fseek($fp, -$tail_length, SEEK_END);
			$tail = (string) fread($fp, $tail_length);
			fclose($fp);

			$closing = '/(?:\A|\n)(' . preg_quote(self::CLOSING_LINE . self::CHECKSUM_LABEL, '/') . '([0-9a-f]{64}))\n\z/';
			if(preg_match($closing, $tail, $m)) {
				$end = $size - strlen($m[1]) - 1;
				$sum = $end >= $offset ? $this->checksum_of($file, $offset, $end - $offset) : false;
				if($sum === false) return 'The backup file could not be read.';
				if(!hash_equals($m[2], $sum))
					return 'The backup file was changed after it was made: its content does not match the checksum in its closing line.';

				$checked = true;
				return '';
			}

			$lines = preg_split('/\r?\n/', rtrim($tail));
			$last = end($lines);
			if($last !== self::CLOSING_LINE && !preg_match('/^-- Dump completed( on .*)?$/', $last)) {
				// text after a closing line was added to the file: it was not cut off
				$added = $this->bytes_after_closing_line($file);
				if($added !== false)
					return "The backup file was changed after it was made: {$added} bytes were added after its closing line " .
						'(statements that the backup never held). Restore the file as it was made.';
				return 'The backup file is damaged: it ends before the closing line of the dump, so it was cut off.';
			}

			return '';
		}

		/* how many bytes follow the first closing line with a checksum in $file; false when it holds none */
		protected function bytes_after_closing_line($file) {
			$fp = @fopen($file, 'rb');
			if(!$fp) return false;

			$pattern = '/^' . preg_quote(self::CLOSING_LINE . self::CHECKSUM_LABEL, '/') . '[0-9a-f]{64}\r?\n$/D';
			$found = false;
			while(($line = fgets($fp)) !== false)
				if(strlen($line) < 200 && preg_match($pattern, $line)) {
					$found = true;
					break;
				}
			$after = $found ? (int) @filesize($file) - ftell($fp) : false;
			fclose($fp);

			return $after;
		}

		/* the SHA-256 (hexadecimal) of $length bytes of $file from $offset (-1: to its end); false when it can't be read */
		protected function checksum_of($file, $offset, $length) {
			$fp = @fopen($file, 'rb');
			if(!$fp) return false;
			if(fseek($fp, $offset) !== 0) {
				fclose($fp);
				return false;
			}

			$context = hash_init('sha256');
			$read = hash_update_stream($context, $fp, $length);
			fclose($fp);
			if($length >= 0 && $read !== $length) return false;

			return hash_final($context);
		}

		public function delete() {
			$file = $this->get_specified_backup_file();
			if(!$file) $this->refuse_unknown_backup();

			return @unlink($file);
		}

		protected function create_backup_folder() {
			$dir = "{$this->curr_dir}/backups";
			if(!is_dir($dir) && !@mkdir($dir)) return false;

			keep_htaccess($dir, htaccess_rules('deny'));

			if(!is_file("{$dir}/index.html"))
				@file_put_contents("{$dir}/index.html", '');

			$this->guard_plain_backups($dir);

			return true;
		}

		/*
		 * Backups that an earlier version kept as plain "<name>.sql" files, or that the administrator
		 * put back into the folder as downloaded, get the guard line. One whose name a backup of the
		 * folder has already is not lost: the same backup again goes, another one takes a new name.
		 */
		protected function guard_plain_backups($dir) {
			foreach((array) @scandir($dir) as $entry) {
				if(!preg_match('/^([a-f0-9]{17,32})\.sql$/iD', (string) $entry, $m)) continue;

				$plain = "{$dir}/{$entry}";
				$guarded = "{$dir}/{$m[1]}" . self::BACKUP_EXTENSION;
				$temp = "{$guarded}.tmp";
				$from = @fopen($plain, 'rb');
				$to = $from ? @fopen($temp, 'wb') : false;
				$ok = $from && $to && fwrite($to, self::GUARD) !== false && stream_copy_to_stream($from, $to) !== false;
				if($from) fclose($from);
				if($to) fclose($to);

				$same = $ok && is_file($guarded) && hash_file('sha256', $temp) === hash_file('sha256', $guarded);
				if($ok && !$same) {
					if(is_file($guarded)) $guarded = "{$dir}/" . $this->new_backup_name() . self::BACKUP_EXTENSION;
					@touch($temp, (int) @filemtime($plain));
					@chmod($temp, 0600);
					$ok = @rename($temp, $guarded);
				}
				if($ok) @unlink($plain);
				@unlink($temp);
			}
		}

		/* a temporary copy of a backup without its guard line, in the jobs' folder; false when it can't be made */
		protected function unguarded_copy($file) {
			$dir = job_temp_folder();
			$copy = $dir === false ? false : @tempnam($dir, 'dbrestore');
			if($copy === false) return false;
			@chmod($copy, 0600);

			$from = @fopen($file, 'rb');
			$to = $from ? @fopen($copy, 'wb') : false;
			$ok = $from && $to;
			if($ok) {
				$first = fread($from, strlen(self::GUARD));
				if($first !== self::GUARD) $ok = fwrite($to, (string) $first) !== false;
				$ok = $ok && stream_copy_to_stream($from, $to) !== false;
			}
			if($from) fclose($from);
			if($to) fclose($to);

			if(!$ok) {
				@unlink($copy);
				return false;
			}

			return $copy;
		}

		/* the tables of each backup group, in the groups' order */
		protected function table_groups() {
			return [
				'data' => array_keys(getTableList()),
				'membership' => self::MEMBERSHIP_TABLES,
				'records_ownership' => self::RECORDS_OWNERSHIP_TABLES,
				'query_logs' => self::QUERY_LOG_TABLES,
				'temp' => self::TEMP_TABLES,
			];
		}

		/* 17 hexadecimal digits from a secure random source, so that a backup's name can't be guessed */
		protected function new_backup_name() {
			return substr(bin2hex(random_bytes(9)), 0, 17);
		}

		/* the database connection as the command lines use it */
		protected function connection_config() {
			$port = (string) config('dbPort');
			return [
				'server' => (string) config('dbServer'),
				'username' => (string) config('dbUsername'),
				'password' => (string) config('dbPassword'),
				'database' => (string) config('dbDatabase'),
				'port' => ($port !== '' && $port != ini_get('mysqli.default_port')) ? $port : '',
			];
		}

		/* the connection options of the tools, one word each */
		protected function connection_arguments($config) {
			$arguments = ['-u' . $config['username']];
			if($config['port'] !== '') array_push($arguments, '-P', $config['port']);
			$arguments[] = '-h' . $config['server'];

			return $arguments;
		}

		/* further arguments as the administrator sees them */
		protected function shown_arguments($arguments) {
			return implode('', array_map(function($a) { return ' ' . escapeshellarg($a); }, $arguments));
		}

		/* the command as the administrator sees it, the password masked */
		protected function shown_command_line($command, $config, $arguments, $before, $after) {
			$password_part = ($config['password'] !== '' ? ' -p**** ' : '');
			$port_part = $config['port'] !== '' ? ' -P ' . escapeshellarg($config['port']) : '';
			return $before . $command . ' -u' . escapeshellarg($config['username']) . $password_part . $port_part .
				' -h' . escapeshellarg($config['server']) . $arguments . $after;
		}

		/*
		 * Runs a database tool without a shell: the program and every argument are words of a list,
		 * so nothing in a setting or a name can add a command. Its input comes from the file $input
		 * (none when null), its output goes to the end of the file $dump (or to the messages when
		 * null); its messages end up in $output, and its exit status is returned. A password goes
		 * to the tool as an option file that is a pipe of its own (--defaults-extra-file=/dev/fd/3,
		 * right after the program: the tools accept it only as their first option): it is never on a
		 * command line, and never in a file that a killed job could leave behind.
		 */
		protected function run_tool($words, $config, $arguments, $input, $dump, &$output) {
			$output = [];
			$status = 1;
			$dir = job_temp_folder();
			$messages = $dir === false ? false : @tempnam($dir, 'dbtool');
			if($messages === false) {
				$output[] = 'Error: could not write a temporary file for the messages of the database tool.';
				return $status;
			}

			$command = [$words[0]];
			if($config['password'] !== '') $command[] = '--defaults-extra-file=/dev/fd/3';
			$command = array_merge($command, array_slice($words, 1), $this->connection_arguments($config), $arguments);

			$descriptors = [
				0 => ['file', $input === null ? '/dev/null' : $input, 'r'],
				1 => ['file', $dump === null ? $messages : $dump, 'a'],
				2 => ['file', $messages, 'a'],
			];
			if($config['password'] !== '') $descriptors[3] = ['pipe', 'r'];

			try {
				$process = @proc_open($command, $descriptors, $pipes);
				if(is_resource($process)) {
					if(isset($pipes[3])) {
						@fwrite($pipes[3], $this->password_options($config['password']));
						fclose($pipes[3]);
					}
					$status = proc_close($process);
				} else
					$output[] = 'Error: the database tool ' . $words[0] . ' could not be started.';

				$text = (string) @file_get_contents($messages);
				if($text !== '') $output = array_merge(explode("\n", rtrim($text, "\n")), $output);
			} finally {
				@unlink($messages);
			}

			return $status;
		}

		/* the option file's text that gives the tools the password */
		protected function password_options($password) {
			$value = str_replace(['\\', '"', "\n", "\r"], ['\\\\', '\\"', '\\n', '\\r'], $password);
			return "[client]\npassword=\"{$value}\"\n";
		}

		/*
		 * Ends a request for a backup that is not there: 400 for a name that no backup can have, 404
		 * for one that has no file, with a message saying which.
		 */
		protected function refuse_unknown_backup() {
			$name = $this->request_or('md5_hash', '');
			$possible = is_string($name) && preg_match(self::BACKUP_NAME, $name);
			while(ob_get_level()) ob_end_clean();
			http_response_code($possible ? 404 : 400);
			@header('Content-Type: text/plain; charset=UTF-8');
			echo $possible ? 'There is no backup of that name: it may have been deleted. Reload the list of backups.'
				: 'That is not the name of a backup.';
			exit;
		}

		protected function status_500() {
			@header(($_SERVER['SERVER_PROTOCOL'] ?? 'HTTP/1.1') . ' 500 Internal Server Error');
		}

		/* ends the request with the failure status and an empty body */
		protected function fail_empty() {
			while(ob_get_level()) ob_end_clean();
			$this->status_500();
			exit;
		}
	}
