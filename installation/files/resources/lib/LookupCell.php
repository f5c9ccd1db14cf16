<?php
/**
 * A lookup field's cell of a CSV file: what the table page's export writes for the key a record
 * stores, and what the import reads a cell as. Both ask here, so that whatever the export writes
 * the import reads back as the key that was stored.
 *
 * The export writes the parent record's caption where the import reads that caption back as the
 * same key. Where it would not (the parent record is gone, its caption is empty or blank, or other
 * records of the lookup share it), it writes the key itself, marked and signed:
 *
 *     [key 999 0123456789abcdef]
 *
 * "[key ", the key as stored, a blank, 16 lower-case hex digits, "]". The digits are the start of
 * an HMAC-SHA256 over the table, the field and the key, with the key that the application keeps in
 * its configuration to sign its access tokens (jwt_key()), so that a file cannot name a key its
 * export never wrote. The mark is ASCII, so it reads the same in a file of any encoding the import
 * takes; the key inside it is in the application's encoding, as the import reads the file's texts.
 *
 * The import takes a marked key only with the signature for that table and field, and stores it as
 * it stands, also when it names no record any more (it was exported so). Any other cell that reads
 * as a mark ("[key ... ]") is refused. A caption that reads as a mark is written with an apostrophe
 * before it, as the export defuses texts that read as a formula (CSVImportUI::formulaMarked()), and
 * so is one that begins with apostrophes followed by such a text: the import removes that one
 * apostrophe and reads the rest as a caption.
 */
class LookupCell {
	const SIGNATURE_DIGITS = 16;

	/* the keys that the import read from a signed mark: table => field => key => true */
	private static $signedKeys = [];

	/*
	 * The export's side
	 */

	/**
	 * The lookup fields among the columns of an export of $table ($fields: column number => field
	 * name), that write() writes: column number => field. Auto-fill fields show a further caption of
	 * the record another lookup stores and are written as they are.
	 */
	public static function exportedLookups($table, $fields) {
		$lookups = [];
		if(!function_exists('lookup_parents') || !function_exists('lookupQuery')) return $lookups;
		$parents = lookup_parents()[$table] ?? [];
		foreach($fields as $n => $field) {
			$field = (string) $field;
			if(!isset($parents[$field]) || !empty($parents[$field][3]) || !lookupQuery($table, $field)) continue;
			$lookups[$n] = $field;
		}
		return $lookups;
	}

	/**
	 * The auto-fill fields among $fields (the export's, by position) of $table: position => field.
	 * The export writes each as the caption of the lookup it follows, but empty where it stores no
	 * value, so that it imports back as stored.
	 */
	public static function exportedAutoFills($table, $fields) {
		$autoFills = [];
		if(!function_exists('lookup_parents')) return $autoFills;
		$parents = lookup_parents()[$table] ?? [];
		foreach($fields as $n => $field)
			if(!empty($parents[(string) $field][3])) $autoFills[$n] = (string) $field;
		return $autoFills;
	}

	/**
	 * The keys of lookup $field of $table whose caption other records of the lookup's rows share
	 * (as the database compares captions, which is how the import looks them up): key => true. One
	 * grouped query, asked once per field before the export's rows are read.
	 */
	public static function sharedCaptionKeys($table, $field) {
		$keys = [];
		$query = function_exists('lookupQuery') ? lookupQuery($table, $field) : null;
		if(!$query) return $keys;
		$rows = lookup_rows_from($query);
		$eo = ['silentErrors' => true];
		$res = sql("SELECT DISTINCT `q`.`lookup_key` FROM {$rows} WHERE `q`.`lookup_caption` IN (SELECT `q`.`lookup_caption` FROM {$rows} " .
			"GROUP BY `q`.`lookup_caption` HAVING COUNT(DISTINCT `q`.`lookup_key`) > 1)", $eo);
		while($res && ($row = db_fetch_row($res))) if($row[0] !== null) $keys[(string) $row[0]] = true;
		return $keys;
	}

	/**
	 * The cell of lookup $field of $table for the stored $key whose parent's caption the export
	 * read as $caption ($shared: sharedCaptionKeys() of the field): null for no key (an empty
	 * field), the caption where the import reads it back as $key, else the signed mark of $key.
	 */
	public static function written($table, $field, $key, $caption, $shared) {
		if($key === null) return null;
		$key = (string) $key;
		$caption = (string) $caption;
		if($key === '') return '';
		if(trim($caption) === '' || isset($shared[$key])) return self::mark($table, $field, $key);
		return self::readsAsMark(ltrim($caption, "'")) ? "'" . $caption : $caption;
	}

	/** $key of lookup $field of $table, marked and signed as the export writes it. */
	public static function mark($table, $field, $key) {
		return '[key ' . $key . ' ' . self::signature($table, $field, $key) . ']';
	}

	/*
	 * The import's side
	 */

	/**
	 * What a cell of lookup $field of $table (as the file has it, without the export's formula
	 * mark) names: ['key' => the key] for a mark that this application signed, ['caption' => text]
	 * for a caption (or a key written plainly, which the import looks up as before), or
	 * ['refused' => why] for a mark it did not sign.
	 */
	public static function read($cell, $table, $field) {
		$cell = (string) $cell;
		if(self::readsAsMark($cell)) {
			if(preg_match('/^\[key (.*) ([0-9a-f]{' . self::SIGNATURE_DIGITS . '})\]$/s', $cell, $m)
				&& hash_equals(self::signature($table, $field, $m[1]), $m[2])) {
				self::$signedKeys[$table][$field][$m[1]] = true;
				return ['key' => $m[1]];
			}
			return ['refused' => 'is a marked key that this application\'s export did not write for this field (its signature does not match); ' .
				'write the record\'s caption or its key, or, for a caption written so, put an apostrophe before it'];
		}
		$bare = ltrim($cell, "'");
		if($bare !== $cell && self::readsAsMark($bare)) return ['caption' => substr($cell, 1)];
		return ['caption' => $cell];
	}

	/**
	 * $errors (field => refusal, from lookup_value_errors()) of the values $data of a record of
	 * $table, without those of keys that the import read from a signed mark and that name no
	 * record of the parent table: the export wrote them so, and they are stored as they were. A
	 * signed key of a record that exists is held to the lookup's rules as any other.
	 */
	public static function withoutSignedOrphans($table, $errors, $data) {
		if(!$errors || empty(self::$signedKeys[$table])) return $errors;
		foreach(array_keys($errors) as $field) {
			$value = $data[$field] ?? null;
			if(!is_scalar($value) || !isset(self::$signedKeys[$table][$field][(string) $value])) continue;
			$parent = lookup_parents()[$table][$field] ?? null;
			if(!$parent) continue;
			list($parentTable, $parentField) = $parent;
			$count = sqlValue('SELECT COUNT(1) FROM ' . CSVImportUI::quoteName($parentTable) . ' WHERE ' .
				CSVImportUI::quoteName($parentField) . "='" . makeSafe((string) $value, false) . "'");
			if($count !== false && !intval($count)) unset($errors[$field]);
		}
		return $errors;
	}

	/* whether a text reads as a mark: "[key ", anything, "]" */
	private static function readsAsMark($text) {
		return strncmp($text, '[key ', 5) === 0 && substr($text, -1) === ']';
	}

	/* the signature of $key of lookup $field of $table; '' when the application keeps no key to sign with */
	private static function signature($table, $field, $key) {
		$secret = function_exists('jwt_key') ? jwt_key() : false;
		if(!is_string($secret) || $secret === '') return '';
		return substr(hash_hmac('sha256', implode("\0", ['csv lookup key', (string) $table, (string) $field, (string) $key]), $secret), 0, self::SIGNATURE_DIGITS);
	}
}
