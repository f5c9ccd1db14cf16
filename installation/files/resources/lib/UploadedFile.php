<?php
/**
 * Files of upload fields once they are stored: copies for records saved as copies, removal when
 * no record names a file any more, and the clean-up of files written by a request that did not
 * store its record.
 *
 * A stored value is only ever used as a file name: one that is not a plain name (see plainName())
 * names no file, and the path it resolves to must lie inside the upload folder, so a value cannot
 * reach any other file, nor the folder's own hidden files (its .htaccess).
 */
class UploadedFile {
	/** Thumbnail identifiers of image fields. */
	const THUMBNAILS = ['_tv', '_dv'];

	/**
	 * Files that the application itself keeps in its upload folder (the guard against listing the
	 * folder, the empty picture): never an upload, since an upload never takes a name that is there
	 * already, so no record that names one lets it go.
	 */
	const FOLDER_FILES = ['index.html', 'blank.gif'];

	/** Files written during this request (full paths), for discardWritten(). */
	private static $written = [];

	/**
	 * A copy of the stored file $name of the upload folder $dir under a new name, with its
	 * thumbnails when $thumbnails is set. The new name is made as an upload's is (see
	 * Request::storedName()): the original's first part, without an earlier random part, and a new
	 * random part, at most $maxLength characters long (the length of the field's column; 0 for no
	 * limit), so that the record that names the copy holds its name whole. Returns the new name, or
	 * '' when there is no such file or no copy could be made.
	 */
	public static function copy($name, $dir = '', $thumbnails = false, $maxLength = 0) {
		$source = self::path($name, $dir);
		if($source === false || !is_file($source)) return '';

		$folder = dirname($source);
		$base = basename($source);
		$dot = strrpos($base, '.');
		$ext = $dot === false ? '' : substr($base, $dot + 1);
		$stem = $dot === false ? $base : substr($base, 0, $dot);
		$stem = preg_replace('/_[0-9a-f]{16}$/', '', $stem);

		// the name is taken by creating its file exclusively, so no other request can take it too
		$claimed = false;
		$newName = Request::storedName($stem, $ext, false, (int) $maxLength, function($candidate) use ($folder, &$claimed) {
			if(Request::uploadNameTaken($folder, $candidate)) return true;
			$fh = @fopen($folder . DIRECTORY_SEPARATOR . $candidate, 'x');
			// taken by another request since the check; a file that can't be made ends the search
			if(!$fh) return file_exists($folder . DIRECTORY_SEPARATOR . $candidate);
			fclose($fh);
			$claimed = $candidate;
			return false;
		});
		if($newName === false || $claimed !== $newName) return '';
		$target = $folder . DIRECTORY_SEPARATOR . $newName;
		if(!@copy($source, $target)) {
			@unlink($target);
			return '';
		}
		@chmod($target, 0644);
		self::$written[] = $target;

		if($thumbnails) {
			foreach(self::THUMBNAILS as $id) {
				$thumb = self::thumbnailName($base, $id);
				if($thumb === false || !is_file($folder . DIRECTORY_SEPARATOR . $thumb)) continue;
				$thumbCopy = $folder . DIRECTORY_SEPARATOR . self::thumbnailName($newName, $id);
				if(@copy($folder . DIRECTORY_SEPARATOR . $thumb, $thumbCopy)) self::$written[] = $thumbCopy;
			}
		}

		return $newName;
	}

	/**
	 * Removes the file $name of the upload folder $dir (and its thumbnails with $thumbnails) unless
	 * a record still names it: in $field of $table, or in any upload field of the application (a
	 * record of another table may name the same file, imported or written so). A thumbnail that a
	 * record names as its own file stays too. Returns true when the file was removed.
	 */
	public static function release($table, $field, $name, $dir = '', $thumbnails = false) {
		$file = self::path($name, $dir);
		if($file === false) return false;

		$fields = self::uploadFields($table, $field);
		// unknown (a failed query) or still in use: the file stays
		if(self::named(basename($file), $fields)) return false;

		$removed = self::remove($name, $dir, false);
		if($thumbnails) {
			foreach(self::THUMBNAILS as $id) {
				$thumb = self::thumbnailName(basename($file), $id);
				if($thumb === false || self::named($thumb, $fields)) continue;
				$thumbPath = self::path($thumb, $dir);
				if($thumbPath !== false && is_file($thumbPath)) @unlink($thumbPath);
			}
		}
		return $removed;
	}

	/**
	 * The file $name, which the record of $table no longer names in its upload field $field (the
	 * record replaced or removed it, or went itself): removed with its thumbnails when the field
	 * removes the files its records let go, as the application's schema says of it, and no record
	 * names the file any more (release()); else it stays. Every writer of a record asks this for
	 * each file a change or a delete lets go: the record page's update and delete, and the CSV
	 * import. Returns true when the file was removed.
	 */
	public static function letGo($table, $field, $name) {
		if((string) $name === '' || !function_exists('get_table_fields')) return false;
		$fields = get_table_fields((string) $table);
		$files = $fields[(string) $field]['info']['upload'] ?? null;
		if(!is_array($files) || empty($files['deleteFiles'])) return false;
		return self::release($table, $field, $name, (string) ($files['dir'] ?? ''), !empty($files['thumbnails']));
	}

	/**
	 * Whether a record names the file $name as its own in an upload field of the application (true
	 * also when that cannot be told): a file that must stay as it is.
	 */
	public static function namedByRecord($name) {
		return self::named((string) $name, self::uploadFields('', ''));
	}

	/**
	 * The fields that may name a stored file, as [table, field] pairs: $field of $table, every
	 * upload field of the application's tables (when the application's schema is at hand), and every
	 * text column of the database's other tables (a table that the project no longer has, whose
	 * rows may still name files of the folder).
	 */
	private static function uploadFields($table, $field) {
		$fields = (string) $table === '' ? [] : [[(string) $table, (string) $field]];
		if(!function_exists('get_table_fields')) return $fields;

		$schema = get_table_fields();
		if(!is_array($schema)) return $fields;
		foreach($schema as $t => $columns) {
			if(!is_array($columns)) continue;
			foreach($columns as $f => $column) {
				if(empty($column['info']['upload'])) continue;
				$pair = [(string) $t, (string) $f];
				if(!in_array($pair, $fields, true)) $fields[] = $pair;
			}
		}
		// (the application's own tables, whose rows name no file, are none of them)
		$own = get_table_fields(null, true);
		foreach(self::otherTextColumns(array_keys(is_array($own) ? $own : $schema)) as $pair)
			if(!in_array($pair, $fields, true)) $fields[] = $pair;
		return $fields;
	}

	/**
	 * The text columns of the database's tables other than $known (and its membership tables), as
	 * [table, column] pairs; [['', '']] (every file counts as named) when the database cannot say.
	 */
	private static function otherTextColumns($known) {
		if(!function_exists('sql') || !function_exists('db_fetch_row')) return [];
		$eo = ['silentErrors' => true];
		$res = sql("SELECT `TABLE_NAME`, `COLUMN_NAME` FROM `information_schema`.`COLUMNS` WHERE `TABLE_SCHEMA`=DATABASE() AND " .
			"`DATA_TYPE` IN ('char', 'varchar', 'tinytext', 'text', 'mediumtext', 'longtext') AND `CHARACTER_MAXIMUM_LENGTH` >= 1 " .
			"AND `TABLE_NAME` IN (SELECT `TABLE_NAME` FROM `information_schema`.`TABLES` WHERE `TABLE_SCHEMA`=DATABASE() AND `TABLE_TYPE`='BASE TABLE')", $eo);
		if(!$res) return [['', '']];
		$columns = [];
		while($row = db_fetch_row($res))
			if(!in_array((string) $row[0], $known, true) && strpos((string) $row[0], 'membership_') !== 0) $columns[] = [(string) $row[0], (string) $row[1]];
		return $columns;
	}

	/** Whether a record names the file $base in one of $fields; true when that cannot be told. */
	private static function named($base, $fields) {
		if(!function_exists('sqlValue') || !function_exists('makeSafe')) return false;

		$value = makeSafe($base);
		foreach($fields as list($table, $field)) {
			// the database could not list its tables: the file counts as named
			if($table === '') return true;
			$sqlTable = CSVImportUI::quoteName($table);
			$sqlField = CSVImportUI::quoteName($field);
			$users = sqlValue("SELECT COUNT(1) FROM {$sqlTable} WHERE {$sqlField}='{$value}'");
			if($users === false || (int) $users > 0) return true;
		}
		return false;
	}

	/**
	 * Removes the file $name of the upload folder $dir, and its thumbnails with $thumbnails; the
	 * folder's own files (FOLDER_FILES) stay.
	 */
	public static function remove($name, $dir = '', $thumbnails = false) {
		$file = self::path($name, $dir);
		if($file === false) return false;

		$removed = is_file($file) && !in_array(strtolower(basename($file)), self::FOLDER_FILES, true) && @unlink($file);
		if($thumbnails) {
			foreach(self::THUMBNAILS as $id) {
				$thumb = self::thumbnailName(basename($file), $id);
				if($thumb !== false) {
					$thumbPath = self::path($thumb, $dir);
					if($thumbPath !== false && is_file($thumbPath)) @unlink($thumbPath);
				}
			}
		}
		return $removed;
	}

	/** Notes a file written by this request (an upload just stored). */
	public static function track($path) {
		self::$written[] = (string) $path;
	}

	/**
	 * Removes every file written by this request, with the thumbnails made of them: the record that
	 * would have named them was not stored.
	 */
	public static function discardWritten() {
		foreach(self::$written as $path) {
			if(is_file($path)) @unlink($path);
			foreach(self::THUMBNAILS as $id) {
				$thumb = self::thumbnailName(basename($path), $id);
				if($thumb !== false && is_file(dirname($path) . DIRECTORY_SEPARATOR . $thumb))
					@unlink(dirname($path) . DIRECTORY_SEPARATOR . $thumb);
			}
		}
		self::$written = [];
	}

	/** Forgets the files written so far: their record is stored. */
	public static function keepWritten() {
		self::$written = [];
	}

	/**
	 * Whether $name may be stored in an upload field and served as one of its files: a plain file
	 * name, with no folder in it (no "/", "\\" or NUL) and not hidden (no "." first, so neither ".",
	 * ".." nor ".htaccess").
	 */
	public static function plainName($name) {
		if(!is_string($name) || $name === '') return false;
		// (in the application's encoding: the second byte of Shift_JIS 表 is no "\\")
		$folder = class_exists('Charset') ? Charset::holds($name, "/\\\0") : strpbrk($name, "/\\\0") !== false;
		return !$folder && $name[0] !== '.';
	}

	/**
	 * Why $value, read for an upload field from an imported file, cannot be stored there: an upload
	 * field holds the name of a file of its folder, a plain name only (plainName()); '' when it can.
	 * The reason follows the field's name and the value as the file has it.
	 */
	public static function importRefusal($value) {
		if(!self::plainName($value)) return 'is not the plain name of a file (no folder in it, and no dot first)';
		// a file of the folder that no record names is nobody's upload (the owner's own file, or
		// one left behind): a record that named it would take it away when it goes
		// (the folder's own files, which no record takes away, may be named)
		$file = self::path($value);
		if($file !== false && is_file($file) && !in_array(strtolower(basename($file)), self::FOLDER_FILES, true) && !self::namedByRecord(basename($file)))
			return 'names a file of the upload folder that no record holds: only its own upload stores a file';
		return '';
	}

	/**
	 * The full path of the stored file $name in the upload folder $dir, or false when the name is
	 * empty or no plain name, or the path would leave the folder. The file need not exist.
	 */
	public static function path($name, $dir = '') {
		$name = (string) $name;
		if(!self::plainName($name)) return false;

		$folder = function_exists('getUploadDir') ? getUploadDir($dir) : rtrim((string) $dir, '\\/') . DIRECTORY_SEPARATOR;
		// a relative folder is one of the application's folder, wherever the running script lies (an
		// admin page runs in admin/, whose images/ is no upload folder)
		if(defined('APP_DIR') && !preg_match('#^([\\\\/]|[A-Za-z]:)#', $folder)) $folder = APP_DIR . DIRECTORY_SEPARATOR . $folder;
		$realFolder = realpath($folder);
		if($realFolder === false || !is_dir($realFolder)) return false;

		$path = $realFolder . DIRECTORY_SEPARATOR . $name;
		// a link inside the folder may point elsewhere: resolve it when it exists
		$resolved = file_exists($path) ? realpath($path) : $path;
		if($resolved === false || dirname($resolved) !== $realFolder) return false;

		return $resolved;
	}

	/** The thumbnail name of a picture name ("a.jpg" -> "a_tv.jpg"), false for other files. */
	public static function thumbnailName($name, $identifier) {
		if(!preg_match('/^(.*)\.(jpg|jpeg|gif|png|webp)$/i', (string) $name, $m)) return false;
		return $m[1] . $identifier . '.' . $m[2];
	}
}
