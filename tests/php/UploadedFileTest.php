<?php
final class UploadedFileTest extends LibTestCase {
	private $dir;

	protected function setUp(): void {
		parent::setUp();
		$this->dir = sys_get_temp_dir() . '/dravona-files-' . bin2hex(random_bytes(4));
		mkdir($this->dir . '/work/images', 0777, true);
		chdir($this->dir . '/work');
		file_put_contents('secret.txt', 'outside');
		sql('DROP TABLE IF EXISTS uf_items', $eo);
		sql('CREATE TABLE uf_items (id INT PRIMARY KEY, pic VARCHAR(80))', $eo);
	}

	protected function tearDown(): void {
		UploadedFile::keepWritten();
		chdir(sys_get_temp_dir());
		exec('rm -rf ' . escapeshellarg($this->dir));
	}

	public function testCopyGivesANewFileWithItsThumbnails() {
		file_put_contents('images/cat_0123456789abcdef.png', 'P');
		file_put_contents('images/cat_0123456789abcdef_tv.png', 'T');
		file_put_contents('images/cat_0123456789abcdef_dv.png', 'D');
		$copy = UploadedFile::copy('cat_0123456789abcdef.png', '', true);
		$this->assertMatchesRegularExpression('/^cat_[0-9a-f]{16}\.png$/', $copy);
		$this->assertNotSame('cat_0123456789abcdef.png', $copy);
		$this->assertSame('P', file_get_contents("images/$copy"));
		$this->assertSame('T', file_get_contents('images/' . UploadedFile::thumbnailName($copy, '_tv')));
		$this->assertSame('D', file_get_contents('images/' . UploadedFile::thumbnailName($copy, '_dv')));

		$this->assertSame('', UploadedFile::copy('missing.png'));
		$this->assertSame('', UploadedFile::copy(''));

		// a request that does not store its record takes its copies back
		UploadedFile::discardWritten();
		$this->assertSame(['.', '..', 'cat_0123456789abcdef.png', 'cat_0123456789abcdef_dv.png', 'cat_0123456789abcdef_tv.png'], scandir('images'));
	}

	public function testACopysNameFitsTheColumnOfItsRecord() {
		// a kept name (or an imported one) that fills the column: the copy's name is cut to fit
		$kept = 'contract_with_the_baker_of_the_village.pdf';
		file_put_contents("images/$kept", 'C');
		foreach([42 => '/^contract_with_the_bak_[0-9a-f]{16}\.pdf$/', 21 => '/^[0-9a-f]{16}\.pdf$/', 0 => '/^contract_with_the_baker_of_the_village_[0-9a-f]{16}\.pdf$/'] as $length => $pattern) {
			$copy = UploadedFile::copy($kept, '', false, $length);
			$this->assertMatchesRegularExpression($pattern, $copy, "column of $length");
			$this->assertSame('C', file_get_contents("images/$copy"));
		}
		// not even the random part fits: no copy
		$this->assertSame('', UploadedFile::copy($kept, '', false, 19));
		// a name without extension gets none
		file_put_contents('images/README', 'R');
		$this->assertMatchesRegularExpression('/^readme_[0-9a-f]{16}$/', UploadedFile::copy('README'));
	}

	public function testStoredValuesNeverReachOutsideTheUploadFolder() {
		foreach(['../secret.txt', '..', '.', "a\0b", '/etc/passwd'] as $value) {
			$path = UploadedFile::path($value);
			$this->assertTrue($path === false || dirname($path) === realpath('images'), $value);
			UploadedFile::remove($value);
			UploadedFile::copy($value);
		}
		$this->assertFileExists('secret.txt');
		$this->assertSame(['.', '..'], scandir('images'));

		// a link in the folder that points outside it is not followed
		symlink($this->dir . '/work/secret.txt', 'images/link.txt');
		$this->assertFalse(UploadedFile::path('link.txt'));
		$this->assertFalse(UploadedFile::remove('link.txt'));
		$this->assertFileExists('secret.txt');
	}

	public function testOnlyPlainNamesNameAFileOfTheFolder() {
		// files of the upload folder itself that a name with a folder in it, or a hidden name, would reach
		file_put_contents('images/.htaccess', 'rules');
		file_put_contents('images/config.php', 'kept');
		mkdir('images/sub');
		file_put_contents('images/sub/pic.png', 'P');
		$cases = [
			// stored value, plain name
			['pic.png', true], ['ünï cafe.pdf', true], ['a..b.png', true],
			['.htaccess', false], ['.', false], ['..', false], ['', false],
			['../images/config.php', false], ['sub/pic.png', false], ['sub\\pic.png', false], ['x/../config.php', false],
			["config.php\0.png", false], ['/etc/passwd', false],
		];
		foreach($cases as list($value, $plain)) {
			$this->assertSame($plain, UploadedFile::plainName($value), $value);
			if($plain) continue;
			$this->assertFalse(UploadedFile::path($value), $value);
			$this->assertFalse(UploadedFile::remove($value), $value);
			$this->assertSame('', UploadedFile::copy($value), $value);
		}
		$this->assertSame(['.', '..', '.htaccess', 'config.php', 'sub'], scandir('images'));
		$this->assertSame('rules', file_get_contents('images/.htaccess'));
		$this->assertSame(realpath('images') . '/config.php', UploadedFile::path('config.php'));
	}

	public function testAFileGoesOnlyWhenNoRecordNamesIt() {
		file_put_contents('images/a.png', 'A');
		file_put_contents('images/a_tv.png', 'T');
		sql("INSERT INTO uf_items VALUES (1, 'a.png'), (2, 'a.png')", $eo);
		$this->assertFalse(UploadedFile::release('uf_items', 'pic', 'a.png', '', true));
		$this->assertFileExists('images/a.png');

		sql('DELETE FROM uf_items WHERE id=1', $eo);
		$this->assertFalse(UploadedFile::release('uf_items', 'pic', 'a.png', '', true));
		sql('DELETE FROM uf_items WHERE id=2', $eo);
		$this->assertTrue(UploadedFile::release('uf_items', 'pic', 'a.png', '', true));
		$this->assertSame(['.', '..'], scandir('images'));
	}
}
