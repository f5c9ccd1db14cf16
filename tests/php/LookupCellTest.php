<?php
/* A lookup field's cell of the CSV export, read back by the import's reading of lookup cells. */
final class LookupCellTest extends PHPUnit\Framework\TestCase {
	protected function setUp(): void {
		$GLOBALS['testConfig']['jwtSecret'] = str_repeat('5e', 32);
	}

	protected function tearDown(): void {
		unset($GLOBALS['testConfig']['jwtSecret']);
	}

	/* the text of a cell as the export writes it into the file and the import reads it from there */
	private static function throughFile($written) {
		$cell = CSVImportUI::csvCell($written);
		if($cell === '') return '';
		return CSVImportUI::formulaUnmarked(str_replace('""', '"', substr($cell, 1, -1)));
	}

	public function testEveryCellReadsBackAsTheKeyOrTheCaptionItWasWrittenFor() {
		$mark = '/^\[key (.*) [0-9a-f]{16}\]$/s';
		$cases = [
			// stored key, the parent's caption as the export reads it, whether other parents share it,
			// the cell written (a pattern: a mark), what the import reads it as
			['1', 'Red', false, 'Red', ['caption' => 'Red']],
			['999', '', false, $mark, ['key' => '999']],
			['20', "  \t", false, $mark, ['key' => '20']],
			['21', 'Twin', true, $mark, ['key' => '21']],
			['a ]b', '', false, $mark, ['key' => 'a ]b']],
			['Grün 7', '', false, $mark, ['key' => 'Grün 7']],
			['24', '[key 1 0123456789abcdef]', false, "'[key 1 0123456789abcdef]", ['caption' => '[key 1 0123456789abcdef]']],
			['25', "'[key 2]", false, "''[key 2]", ['caption' => "'[key 2]"]],
			['26', "'Acme", false, "'Acme", ['caption' => "'Acme"]],
			['27', ' [key 3 x]', false, ' [key 3 x]', ['caption' => ' [key 3 x]']],
			['28', '=1+1', false, '=1+1', ['caption' => '=1+1']],
			['', '', false, '', ['caption' => '']],
		];
		foreach($cases as list($key, $caption, $shared, $cell, $read)) {
			$written = LookupCell::written('orders', 'customer', $key, $caption, $shared ? [$key => true] : []);
			$what = json_encode([$key, $caption]);
			if($cell === $mark) $this->assertMatchesRegularExpression($mark, $written, $what);
			else $this->assertSame($cell, $written, $what);
			$this->assertSame($read, LookupCell::read(self::throughFile($written), 'orders', 'customer'), $what);
		}
		$this->assertNull(LookupCell::written('orders', 'customer', null, '', []));
	}

	public function testAMarkReadsOnlyForItsTableAndFieldWithItsOwnSignature() {
		$written = LookupCell::mark('orders', 'customer', '999');
		$this->assertSame(['key' => '999'], LookupCell::read($written, 'orders', 'customer'));
		$signature = substr($written, -17, 16);
		$forged = [
			LookupCell::mark('orders', 'shipper', '999'),
			LookupCell::mark('invoices', 'customer', '999'),
			str_replace($signature, strtr($signature, '0123456789abcdef', '123456789abcdef0'), $written),
			str_replace('[key 999 ', '[key 998 ', $written),
			'[key 999]',
			'[key ]',
		];
		foreach($forged as $cell)
			$this->assertArrayHasKey('refused', LookupCell::read($cell, 'orders', 'customer'), $cell);

		// another application (another key) signs otherwise; without a key nothing is signed
		$GLOBALS['testConfig']['jwtSecret'] = str_repeat('a7', 32);
		$this->assertArrayHasKey('refused', LookupCell::read($written, 'orders', 'customer'));
		unset($GLOBALS['testConfig']['jwtSecret']);
		$this->assertArrayHasKey('refused', LookupCell::read(LookupCell::mark('orders', 'customer', '999'), 'orders', 'customer'));
	}
}
