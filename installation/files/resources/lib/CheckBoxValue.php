<?php
/**
 * What a check box stores, and how its value comes in: the one place of the application that
 * says so. A box stores 1 when ticked and 0 when not; the record scripts read it from the form's
 * request (requested(), which Request::checkBox() answers with), the CSV import from a file
 * (imported()), and the CSV export writes it (exported()) as the stored value it is, 1 or 0, which
 * imported() reads back as the same value. The export and the import treat a field that its data
 * format shows as Yes or No the same way.
 */
class CheckBoxValue {
	/** How the import's page and its refusals say what a box's cell holds. */
	const IMPORT_READING = 'a check box: write 1 or Yes for ticked, 0 or No for not ticked';

	/**
	 * 1 for a ticked box, 0 for an empty one; $default (0 for '') when the box is absent. A form
	 * sends nothing for a box left unticked, so the record scripts read boxes without a default.
	 */
	public static function requested($name, $default = '') {
		$value = Request::val($name, null);
		if($value === null) return ($default === '' || $default === null) ? 0 : $default;
		if(is_array($value)) return 1;
		return self::ticked($value) ? 1 : 0;
	}

	/**
	 * A box's value of a CSV file as stored: '1' for 1, Yes, Y, True or On, '0' for 0, No, N, False
	 * or Off (in any case); '' for an empty value, false for anything else (a 2 is no box's value).
	 */
	public static function imported($value) {
		$value = strtolower(trim((string) $value));
		if($value === '') return '';
		if(in_array($value, ['1', 'yes', 'y', 'true', 'on'], true)) return '1';
		if(in_array($value, ['0', 'no', 'n', 'false', 'off'], true)) return '0';
		return false;
	}

	/**
	 * Whether a stored value (or a default) reads as a ticked box: the one answer for the form's box,
	 * the table's and the child tables' cells. 1, Yes, Y, True and On (in any case) are ticked, 0, No,
	 * N, False and Off are not, as imported() reads them; any other number than 0 (a 2 that another
	 * program stored) is ticked; an empty value, null and any other text are not.
	 */
	public static function ticked($stored): bool {
		if($stored === null || is_array($stored)) return false;
		$reading = self::imported($stored);
		if($reading !== false) return $reading === '1';
		$value = trim((string) $stored);
		return is_numeric($value) && (float) $value != 0;
	}

	/**
	 * A box's stored value as the CSV export writes it: as it is (1 or 0, which imported() reads
	 * back as the same value); null, which the record does not hold, stays null.
	 */
	public static function exported($stored) {
		return $stored;
	}
}
