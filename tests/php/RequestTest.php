<?php
/** Uploads in tests are not real HTTP uploads: accept the prepared files. */
class TestUploadRequest extends Request {
	protected static function isUploadedFile($path) { return is_file($path); }
	protected static function moveUploadedFile($from, $to) { return rename($from, $to); }
}

/**
 * A save whose file is moved only after another save of the same kept name has stored its own
 * (the two requests interleaved between the choice of the name and the move).
 */
class InterleavedUploadRequest extends TestUploadRequest {
	public static $between = null;
	protected static function moveUploadedFile($from, $to) {
		$between = self::$between;
		self::$between = null;
		if($between) $between();
		return parent::moveUploadedFile($from, $to);
	}
}

final class RequestTest extends LibTestCase {
	private $dir;

	protected function setUp(): void {
		parent::setUp();
		$this->dir = sys_get_temp_dir() . '/dravona-upload-' . bin2hex(random_bytes(4));
		mkdir($this->dir . '/work', 0777, true);
		chdir($this->dir . '/work');
		mkdir('images');
	}

	protected function tearDown(): void {
		chdir(sys_get_temp_dir());
		exec('rm -rf ' . escapeshellarg($this->dir));
	}

	public function testValuesAndPresence() {
		$_GET = ['a' => 'x', 'empty' => ''];
		$_REQUEST = ['a' => 'x', 'empty' => '', 'FilterField' => [1 => 'name'], 'list' => ['1', '2']];
		$this->assertSame('x', Request::val('a'));
		$this->assertSame('', Request::val('missing'));
		$this->assertFalse(Request::val('missing', false));
		$this->assertSame([1 => 'name'], Request::val('FilterField'));
		$this->assertTrue(Request::has('empty'));
		$this->assertFalse(Request::has('missing'));

		$_REQUEST['SortField'] = '3';
		$this->assertSame('3', Request::val('SortField'), 'live $_REQUEST');

		$this->assertSame('asc', Request::oneOf('a', ['asc', 'desc']));
		$_REQUEST['dir'] = 'desc';
		$this->assertSame('desc', Request::oneOf('dir', ['asc', 'desc'], 'asc'));
		$_REQUEST['dir'] = 'desc; DROP';
		$this->assertSame('asc', Request::oneOf('dir', ['asc', 'desc'], 'asc'));
		$this->assertSame(['1', '2'], Request::array('list'));
		$this->assertSame([], Request::array('a'));
		$this->assertSame([], Request::array('missing'));
	}

	public function testObjectFormEscapesEachUse() {
		$_REQUEST['memberID'] = "O'Brien <script>&";
		$r = new Request('memberID', 'strtolower');
		$this->assertSame("o'brien <script>&", $r->raw);
		$this->assertSame("o\\'brien <script>&", $r->sql);
		$this->assertSame('o%27brien+%3Cscript%3E%26', $r->url);
		$this->assertSame('o&#039;brien &lt;script&gt;&amp;', $r->html);
		$this->assertSame('o&#039;brien &lt;script&gt;&amp;', $r->attr);
		$this->assertSame('', (new Request('missing'))->raw);
	}

	public function testTickedIsOneRuleForEveryStoredValue() {
		$cases = [
			'1' => true, 1 => true, 'Yes' => true, 'y' => true, 'TRUE' => true, 'on' => true, '2' => true, '-1' => true, ' 1 ' => true,
			'0' => false, 0 => false, 'no' => false, 'N' => false, 'false' => false, 'Off' => false, '0.0' => false, '' => false, 'abc' => false,
		];
		foreach($cases as $stored => $ticked) $this->assertSame($ticked, CheckBoxValue::ticked($stored), var_export($stored, true));
		$this->assertFalse(CheckBoxValue::ticked(null));
	}

	public function testTypedFieldReaders() {
		$cases = [
			// [request, call, expected]
			[['c' => '{empty_value}'], function() { return Request::lookup('c', 'd'); }, ''],
			[['c' => '7'], function() { return Request::lookup('c'); }, '7'],
			[[], function() { return Request::lookup('c', 'dflt'); }, 'dflt'],
			[['b' => '1'], function() { return CheckBoxValue::requested('b', ''); }, 1],
			[['b' => ''], function() { return CheckBoxValue::requested('b', '1'); }, 0],
			[[], function() { return CheckBoxValue::requested('b', ''); }, 0],
			[[], function() { return CheckBoxValue::requested('b', '1'); }, '1'],
			[['b' => 'off'], function() { return CheckBoxValue::requested('b', '1'); }, 0],
			[['b' => ['x']], function() { return CheckBoxValue::requested('b', ''); }, 1],
			// a box reads as ticked or not by the one rule that the form and the cells follow
			[['b' => 'no'], function() { return CheckBoxValue::requested('b', ''); }, 0],
			[['b' => 'Y'], function() { return CheckBoxValue::requested('b', ''); }, 1],
			// the name that hooks may call reads the same
			[['b' => '1'], function() { return Request::checkBox('b', ''); }, 1],
			[[], function() { return Request::checkBox('b', '1'); }, '1'],
			[['dDay' => '9', 'dMonth' => '2', 'dYear' => '2024'], function() { return Request::dateComponents('d', ''); }, '2024-02-09'],
			[['dDay' => '30', 'dMonth' => '2', 'dYear' => '2024'], function() { return Request::dateComponents('d', ''); }, ''],
			[['dDay' => '', 'dMonth' => '2', 'dYear' => '2024'], function() { return Request::dateComponents('d', 'x'); }, 'x'],
			[['dDay' => "1' --", 'dMonth' => '2', 'dYear' => '2024'], function() { return Request::dateComponents('d', ''); }, ''],
			[['t' => '2024-03-04 05:06'], function() { return Request::datetime('t', ''); }, '2024-03-04 05:06:00'],
			[['t' => 'not a date'], function() { return Request::datetime('t', 'x'); }, 'x'],
			// cleared by the user: empty; left out of the request: the default
			[['dDay' => '', 'dMonth' => '', 'dYear' => ''], function() { return Request::dateComponents('d', '2024-01-01'); }, ''],
			[[], function() { return Request::dateComponents('d', '2024-01-01'); }, '2024-01-01'],
			[['t' => ' '], function() { return Request::datetime('t', '2024-01-01 00:00:00'); }, ''],
			[[], function() { return Request::datetime('t', '2024-01-01 00:00:00'); }, '2024-01-01 00:00:00'],
			[['m' => ['red', '', 'blue']], function() { return Request::multipleChoice('m', ''); }, 'red, blue'],
			[[], function() { return Request::multipleChoice('m', 'dflt'); }, 'dflt'],
			// a time of day as typed, or refused: never another time
			[['h' => '23:59:59'], function() { return Request::time('h', ''); }, '23:59:59'],
			[['h' => '9:5'], function() { return Request::time('h', ''); }, '09:05:00'],
			[['h' => '25:00'], function() { return Request::time('h', 'x'); }, 'x'],
			[['h' => 'tomorrow'], function() { return Request::time('h', 'x'); }, 'x'],
			[['h' => '9:30 PM'], function() { return Request::time('h', '', true); }, '21:30:00'],
			[['h' => '12:15:30 am'], function() { return Request::time('h', '', true); }, '00:15:30'],
			[['h' => '13:00 PM'], function() { return Request::time('h', 'x', true); }, 'x'],
			[['h' => '9:30 PM'], function() { return Request::time('h', 'x'); }, 'x'],
			[['h' => ''], function() { return Request::time('h', '10:00:00'); }, ''],
		];
		foreach($cases as $i => list($req, $call, $expected)) {
			$_REQUEST = $req;
			$this->assertSame($expected, $call(), "case $i: " . json_encode($req));
		}
	}

	/** Prepares $_FILES['photo'] with the given content and sent name. */
	private function sendFile($name, $content, $field = 'photo') {
		$tmp = $this->dir . '/upload-' . bin2hex(random_bytes(4));
		file_put_contents($tmp, $content);
		$_FILES[$field] = ['name' => $name, 'type' => 'image/jpeg', 'tmp_name' => $tmp, 'error' => UPLOAD_ERR_OK, 'size' => strlen($content)];
	}

	private static function jpeg($w = 40, $h = 30) {
		$im = imagecreatetruecolor($w, $h);
		ob_start(); imagejpeg($im); $data = ob_get_clean();
		return $data;
	}

	private function upload(array $o = []) {
		$calls = [];
		$o += [
			'maxSize' => 102400, 'types' => 'jpg|jpeg|png|gif|txt|pdf', 'noRename' => false, 'dir' => '',
			'success' => function($path, $id) use (&$calls) { $calls[] = ['success', $path, $id]; },
			'failure' => function($id, $removed) use (&$calls) { $calls[] = ['failure', $id, $removed]; return 'kept.jpg'; },
		];
		$value = TestUploadRequest::fileUpload('photo', $o);
		return [$value, $calls];
	}

	public function testImageIsStoredUnderSafeUniqueName() {
		$this->sendFile('My Holiday (1).JPG', self::jpeg());
		list($value, $calls) = $this->upload(['id' => 5]);
		$this->assertMatchesRegularExpression('/^[a-z0-9_]+\.jpg$/', $value, 'fits the thumbnail clean-up pattern');
		$this->assertStringStartsWith('my_holiday_1_', $value);
		$this->assertFileExists('images/' . $value);
		$this->assertSame([['success', 'images' . DIRECTORY_SEPARATOR . $value, 5]], $calls);

		$this->sendFile('My Holiday (1).JPG', self::jpeg());
		list($second) = $this->upload();
		$this->assertNotSame($value, $second, 'names do not collide');
	}

	public function refusedUploads() {
		$php = "<?php system(\$_GET['c']); ?>";
		return [
			'PHP script named .jpg' => ['shell.jpg', $php],
			'PHP script with its own extension' => ['shell.php', $php],
			'double extension' => ['shell.php.jpg', $php],
			'extension not allowed' => ['movie.exe', 'MZ...'],
			'PHP extension even if listed' => ['x.phtml', $php],
			'image with PHP appended' => ['pic.jpg', self::jpeg() . $php],
			'text posing as PDF' => ['doc.pdf', 'just text'],
			'hidden file' => ['.htaccess', 'AddType application/x-httpd-php .jpg'],
			'oversized' => ['big.jpg', self::jpeg(900, 900) . str_repeat("\0", 110000)],
		];
	}

	public function svgPictures() {
		$svg = function($inner, $attributes = '') {
			return '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"' . $attributes . '>' . $inner . '</svg>';
		};
		// the same document in another encoding, with its byte-order mark
		$encoded = function($encoding, $text) {
			$marks = ['UTF-8' => "\xEF\xBB\xBF", 'UTF-16LE' => "\xFF\xFE", 'UTF-16BE' => "\xFE\xFF", 'UTF-32LE' => "\xFF\xFE\0\0", 'UTF-32BE' => "\0\0\xFE\xFF"];
			return $marks[$encoding] . mb_convert_encoding($text, $encoding, 'UTF-8');
		};
		$entityScript = '<!DOCTYPE svg [<!ENTITY x "<script>alert(1)</script>">]>' . $svg('&x;');
		return [
			// pictures that stay pictures
			'shapes, a gradient and an inner link' => [true, '<?xml version="1.0" encoding="UTF-8"?>' . $svg('<defs><linearGradient id="g"/></defs><rect width="9" height="9" style="fill: url(#g)"/><use xlink:href="#g"/>')],
			'embedded raster picture' => [true, $svg('<image href="data:image/png;base64,iVBORw0KGgo="/>')],
			'editor metadata in its own namespace' => [true, $svg('<metadata><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"/></metadata>')],
			// script, however it is spelt
			'script element' => [false, $svg('<script>alert(1)</script>')],
			'prefixed script element' => [false, $svg('<x:script xmlns:x="http://www.w3.org/2000/svg">alert(1)</x:script>')],
			'XHTML script element' => [false, $svg('<h:script xmlns:h="http://www.w3.org/1999/xhtml">alert(1)</h:script>')],
			'script in upper case' => [false, $svg('<SCRIPT>alert(1)</SCRIPT>')],
			'any XHTML element' => [false, $svg('<h:img xmlns:h="http://www.w3.org/1999/xhtml" src="x"/>')],
			'event attribute' => [false, $svg('<rect/>', ' onload="alert(1)"')],
			'prefixed event attribute' => [false, $svg('<rect e:onclick="alert(1)" xmlns:e="urn:x"/>')],
			'javascript: link spelt with a character reference' => [false, $svg('<a xlink:href="&#106;avascript:alert(1)"><rect/></a>')],
			'javascript: link with blanks' => [false, $svg('<a href=" java&#9;script:alert(1)"><rect/></a>')],
			'animation that sets a link' => [false, $svg('<a><set attributeName="href" to="#x"/><rect/></a>')],
			'foreignObject' => [false, $svg('<foreignObject><div xmlns="http://www.w3.org/1999/xhtml">x</div></foreignObject>')],
			'iframe in any namespace' => [false, $svg('<iframe src="#x"/>')],
			'data: HTML' => [false, $svg('<image href="data:text/html;base64,PHNjcmlwdD4="/>')],
			// references outside the picture
			'external picture' => [false, $svg('<image href="https://evil.example/x.png"/>')],
			'external use' => [false, $svg('<use xlink:href="other.svg#a"/>')],
			'style sheet import' => [false, $svg('<style>@import url(https://evil.example/x.css);</style>')],
			'external url() in a style' => [false, $svg('<rect style="fill: url(\'https://evil.example/#a\')"/>')],
			'external image-set() in a style sheet' => [false, $svg('<style>rect { fill: image-set("http://evil.example/x.png" 1x); }</style><rect/>')],
			'external image-set() after an inner url()' => [false, $svg('<rect style="fill: -webkit-image-set(url(#g) 1x, \'https://evil.example/x.png\' 2x)"/>')],
			'external cross-fade() in a style attribute' => [false, $svg('<rect style="fill: cross-fade(\'//evil.example/x.png\', #fff)"/>')],
			'embedded picture in image-set()' => [true, $svg('<rect style="fill: image-set(\'data:image/png;base64,iVBORw0KGgo=\' 1x)"/>')],
			'a text with many "=", and attributes with "=" in their values' => [true, $svg('<title>' . str_repeat('a=b ', 400) . '</title><!-- ' . str_repeat('=', 300) . ' --><rect width="9" data-x="' . str_repeat('=', 300) . '"/>')],
			'style sheet processing instruction' => [false, '<?xml-stylesheet href="x.xsl" type="text/xsl"?>' . $svg('<rect/>')],
			// not an SVG picture as XML reads it
			'DOCTYPE with entities' => [false, '<!DOCTYPE svg [<!ENTITY x "y">]>' . $svg('&x;')],
			'SVG element without its namespace' => [false, '<svg><rect/></svg>'],
			'not well-formed' => [false, $svg('<rect>')],
			'another root' => [false, '<html xmlns="http://www.w3.org/1999/xhtml"><svg xmlns="http://www.w3.org/2000/svg"/></html>'],
			'PHP code' => [false, $svg('<?php echo 1; ?>')],
			// the parsed document decides, whatever the encoding of its bytes
			'UTF-16 LE picture' => [true, $encoded('UTF-16LE', $svg('<rect width="9" height="9"/>'))],
			'UTF-8 picture with a byte-order mark' => [true, $encoded('UTF-8', $svg('<rect width="9" height="9"/>'))],
			'UTF-16 LE entity that spells a script' => [false, $encoded('UTF-16LE', $entityScript)],
			'UTF-16 BE entity that spells a script' => [false, $encoded('UTF-16BE', $entityScript)],
			'UTF-32 LE entity that spells a script' => [false, $encoded('UTF-32LE', $entityScript)],
			'UTF-32 BE entity that spells a script' => [false, $encoded('UTF-32BE', $entityScript)],
			'UTF-8 with a byte-order mark, entity that spells a script' => [false, $encoded('UTF-8', $entityScript)],
			'UTF-16 LE DOCTYPE without entities' => [false, $encoded('UTF-16LE', '<!DOCTYPE svg>' . $svg('<rect/>'))],
			'UTF-16 BE script element' => [false, $encoded('UTF-16BE', $svg('<script>alert(1)</script>'))],
			// bytes that a browser reads as this check does, and none other
			'declared ISO-8859-1, an accented title' => [true, '<?xml version="1.0" encoding="ISO-8859-1"?>' . $svg("<title>Caf\xE9</title><rect/>")],
			'declared windows-1252' => [true, "<?xml version='1.0' encoding='windows-1252'?>" . $svg("<title>\x93quoted\x94</title>")],
			'declared US-ASCII' => [true, '<?xml version="1.0" encoding="US-ASCII"?>' . $svg('<rect/>')],
			'UTF-7 that hides a script in a comment' => [false, '<?xml version="1.0" encoding="UTF-7"?>' . $svg('+ADwAIQAtAC0-<script>alert(1)</script>+AC0ALQA+-')],
			'UTF-7, a plain picture' => [false, '<?xml version="1.0" encoding="UTF-7"?>' . $svg('<rect/>')],
			'UTF-16 declared, no byte-order mark' => [false, mb_convert_encoding('<?xml version="1.0" encoding="UTF-16"?>' . $svg('<rect/>'), 'UTF-16LE', 'UTF-8')],
			'UTF-16 declared over plain bytes' => [false, '<?xml version="1.0" encoding="UTF-16"?>' . $svg('<rect/>')],
			'UTF-32 declared, no byte-order mark' => [false, mb_convert_encoding('<?xml version="1.0" encoding="UTF-32"?>' . $svg('<rect/>'), 'UTF-32BE', 'UTF-8')],
			'EBCDIC' => [false, '<?xml version="1.0" encoding="IBM037"?>' . $svg('<rect/>')],
			'ISO-2022-JP' => [false, '<?xml version="1.0" encoding="ISO-2022-JP"?>' . $svg('<rect/>')],
			'Shift_JIS' => [false, '<?xml version="1.0" encoding="Shift_JIS"?>' . $svg('<rect/>')],
			'UTF-8 mark, UTF-7 declared' => [false, "\xEF\xBB\xBF" . '<?xml version="1.0" encoding="UTF-7"?>' . $svg('<rect/>')],
			'UTF-16 mark, UTF-8 declared' => [false, $encoded('UTF-16LE', '<?xml version="1.0" encoding="UTF-8"?>' . $svg('<rect/>'))],
			'US-ASCII declared over other bytes' => [false, '<?xml version="1.0" encoding="US-ASCII"?>' . $svg("<title>\xE9</title>")],
			'bytes that are no UTF-8' => [false, $svg("<title>\xE9</title>")],
		];
	}

	/**
	 * Pictures whose check would cost the server more than a picture may: each is refused through
	 * the upload, with the upload's own message, in bounded time and memory.
	 */
	public function costlySvgPictures() {
		$open = '<svg xmlns="http://www.w3.org/2000/svg">';
		$attributes = '';
		for($i = 0; $i < 60000; $i++) $attributes .= " a{$i}=\"\"";
		return [
			'60,000 attributes on one element (1 MB)' => [$open . '<rect' . $attributes . '/></svg>'],
			'300 attributes on each of many elements' => [$open . str_repeat('<rect' . substr($attributes, 0, 3000) . '/>', 300) . '</svg>'],
			'100,000 nested elements' => [$open . str_repeat('<g>', 100000) . str_repeat('</g>', 100000) . '</svg>'],
			'200 nested elements' => [$open . str_repeat('<g>', 200) . str_repeat('</g>', 200) . '</svg>'],
			'300,000 small elements' => [$open . str_repeat('<g/>', 300000) . '</svg>'],
			'400,000 elements in 18 MB' => [$open . str_repeat('<rect x="1" y="2" width="30" height="40"/>', 400000) . '</svg>'],
		];
	}

	/** @dataProvider costlySvgPictures */
	public function testCostlySvgPicturesAreRefusedInBoundedTimeAndMemory($content) {
		$this->sendFile('picture.svg', $content);
		unset($content);
		memory_reset_peak_usage();
		$before = memory_get_usage();
		$started = microtime(true);
		list($value, $calls) = $this->upload(['id' => 3, 'types' => 'svg', 'maxSize' => 0]);
		$spent = microtime(true) - $started;
		$this->assertSame('kept.jpg', $value);
		$this->assertSame([['failure', 3, false]], $calls);
		$this->assertSame('"picture.svg" is too large or too complex a drawing to be checked (svg).', Request::uploadError('photo'));
		$this->assertSame(['.', '..'], scandir('images'));
		$this->assertLessThan(3, $spent, 'seconds spent on the check');
		$this->assertLessThan(64 * 1048576, memory_get_peak_usage() - $before, 'bytes spent on the check');
	}

	public function testLargeLegitimateSvgPictureIsStored() {
		$path = '';
		for($i = 0; $i < 50000; $i++)
			$path .= sprintf('<path d="M%d %d L%d %d L%d %d Z" fill="#%06x" stroke="#000" stroke-width="0.5" opacity="0.8"/>' . "\n",
				$i % 997, $i % 991, ($i * 7) % 983, ($i * 3) % 977, ($i * 5) % 971, ($i * 11) % 967, $i * 419 % 0xFFFFFF);
		$content = '<?xml version="1.0" encoding="UTF-8"?>' . "\n" . '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1000 1000"><g id="map">' . $path . '</g></svg>';
		$this->assertGreaterThan(5000000, strlen($content));
		$this->sendFile('map.svg', $content);
		// what is checked here is the size and node bounds, not how fast this machine is today
		$kept = Request::$svgMaxSeconds;
		Request::$svgMaxSeconds = 600;
		try {
			list($value) = $this->upload(['types' => 'svg', 'maxSize' => 0]);
		} finally {
			Request::$svgMaxSeconds = $kept;
		}
		$this->assertMatchesRegularExpression('/^map_[0-9a-f]{16}\.svg$/', $value, Request::uploadError('photo'));
		$this->assertSame($content, file_get_contents('images/' . $value));
	}

	/** @dataProvider svgPictures */
	public function testSvgPicturesAreReadAsXml($safe, $content) {
		$this->assertSame($safe, Request::svgIsSafe($content));
	}

	/** @dataProvider refusedUploads */
	public function testRefusedUploadsStoreNothing($name, $content) {
		$this->sendFile($name, $content);
		list($value, $calls) = $this->upload(['id' => 9, 'types' => 'jpg|txt|pdf|phtml']);
		$this->assertSame('kept.jpg', $value, 'the failure callback decides the stored value');
		$this->assertSame([['failure', 9, false]], $calls);
		$this->assertSame(['.', '..'], scandir('images'));
		$this->assertNotSame('', Request::uploadError('photo'));
		$this->assertStringContainsString('alert-danger', WindowMessages::getHtml());
	}

	public function testPathInNameIsRefusedAndKeptNamesNeverOverwrite() {
		foreach(['../../evil.txt', '..\\..\\evil.txt', '/etc/evil.txt', 'sub/evil.txt'] as $name) {
			$this->sendFile($name, 'hello');
			list($value, $calls) = $this->upload(['noRename' => true]);
			$this->assertSame('kept.jpg', $value, $name);
			$this->assertStringContainsString('no acceptable name', Request::uploadError('photo'), $name);
		}
		$this->assertFileDoesNotExist($this->dir . '/evil.txt');
		$this->assertFileDoesNotExist($this->dir . '/work/evil.txt');
		$this->assertSame(['.', '..'], scandir('images'));

		foreach([0, 1, 2] as $i) {
			$this->sendFile('evil.txt', 'hello');
			list($value) = $this->upload(['noRename' => true]);
			$this->assertSame($i ? "evil_$i.txt" : 'evil.txt', $value);
		}
		$this->assertSame(['.', '..', 'evil.txt', 'evil_1.txt', 'evil_2.txt'], scandir('images'), 'kept names never overwrite');
	}

	public function testTwoSavesOfOneKeptNameAtOnceStoreTwoFiles() {
		$o = ['maxSize' => 102400, 'types' => 'txt', 'noRename' => true, 'dir' => '',
			'success' => function() {}, 'failure' => function() { return ''; }];
		$second = null;
		// the second save runs after the first one chose "report.txt" and before its file is moved there
		InterleavedUploadRequest::$between = function() use ($o, &$second) {
			$first = $_FILES['photo'];
			$this->sendFile('report.txt', 'second');
			$second = TestUploadRequest::fileUpload('photo', $o);
			$_FILES['photo'] = $first;
		};
		$this->sendFile('report.txt', 'first');
		$first = InterleavedUploadRequest::fileUpload('photo', $o);

		$this->assertSame(['report.txt', 'report_1.txt'], [$first, $second]);
		$this->assertSame('first', file_get_contents('images/report.txt'));
		$this->assertSame('second', file_get_contents('images/report_1.txt'));
		$this->assertSame(['.', '..', 'report.txt', 'report_1.txt'], scandir('images'));
	}

	public function testStoredNamesFitTheirLength() {
		$taken = [];
		$isTaken = function($name) use (&$taken) { return isset($taken[$name]); };
		$cases = [
			// [stem, extension, keep the name, length, pattern of the name]
			['portrait-of-dr-dubois', 'jpg', false, 40, '/^portrait_of_dr_dubo_[0-9a-f]{16}\.jpg$/'],
			['portrait-of-dr-dubois', 'jpg', false, 0, '/^portrait_of_dr_dubois_[0-9a-f]{16}\.jpg$/'],
			['portrait-of-dr-dubois', 'jpeg', false, 21, '/^[0-9a-f]{16}\.jpeg$/'],
			// letters of every script stay, lower-cased in the random form, their accents composed
			['Портрет доктора', 'png', false, 40, '/^портрет_доктора_[0-9a-f]{16}\.png$/u'],
			['café & tee', 'png', false, 0, '/^café_tee_[0-9a-f]{16}\.png$/u'],
			['café & tee', 'png', true, 0, '/^café_tee\.png$/u'],
			// a decomposed accent (as some systems send names) stays with its letter, composed where PHP can
			["Cafe\u{301} Crème", 'jpg', true, 0, class_exists('Normalizer') ? "/^Caf\u{E9}_Crème\\.jpg$/u" : "/^Cafe\u{301}_Crème\\.jpg$/u"],
			['東京 写真 ①', 'png', true, 0, '/^東京_写真_①\.png$/u'],
			// nothing of a path, a format character or a byte that is no text stays
			['../../etc/passwd', 'txt', true, 0, '/^etc_passwd\.txt$/'],
			["a\u{202E}gnp.exe", 'txt', true, 0, '/^a_gnp_exe\.txt$/'],
			["caf\xE9 au lait", 'txt', true, 0, '/^caf_au_lait\.txt$/'],
			["tab\there", 'txt', false, 0, '/^tab_here_[0-9a-f]{16}\.txt$/'],
			['portrait-of-dr-dubois', 'jpg', true, 12, '/^portrait\.jpg$/'],
			['portrait-of-dr-dubois', 'jpg', true, 12, '/^portra_1\.jpg$/'],
			['portrait-of-dr-dubois', 'jpg', true, 0, '/^portrait-of-dr-dubois\.jpg$/'],
			['a', 'jpg', false, 20, '/^[0-9a-f]{16}\.jpg$/'],
			['a', 'jpg', false, 19, false],
		];
		foreach($cases as $i => list($stem, $ext, $keep, $length, $pattern)) {
			$name = Request::storedName($stem, $ext, $keep, $length, $isTaken);
			if($pattern === false) {
				$this->assertFalse($name, "case $i");
				continue;
			}
			$this->assertMatchesRegularExpression($pattern, $name, "case $i");
			if($length) $this->assertLessThanOrEqual($length, mb_strlen($name, 'UTF-8'), "case $i");
			$taken[$name] = true;
		}
	}

	public function testScriptTextsAreReadAsTheApplicationHoldsThem() {
		Request::clearInputErrors();
		$_REQUEST = ['s' => 'Žluť kůň', 'list' => ['a'], 'bytes' => "\xC5\x28", 'empty' => ''];
		$this->assertSame('Žluť kůň', Request::scriptText('s'));
		$this->assertSame('', Request::scriptText('empty'));
		$this->assertSame('', Request::scriptText('missing'));
		$this->assertFalse(Request::scriptText('missing', false));
		$this->assertSame('x', Request::scriptText('list', 'x'), 'a list reads as the default');
		$this->assertNull(Request::scriptText('bytes'), 'bytes that are no UTF-8 text are no text');
		$this->assertSame('Łódź', Request::fromScript('Łódź', 'ids'));
		$this->assertSame([], Request::inputErrors());
	}

	public function testRefusedValuesAreReportedByField() {
		Request::clearInputErrors();
		$_REQUEST = ['dYear' => '2024', 'dMonth' => '02', 'dDay' => '30', 'eYear' => '', 'eMonth' => '', 'eDay' => '',
			'pYear' => '2024', 'pMonth' => '', 'pDay' => '1', 'okYear' => '2024', 'okMonth' => '2', 'okDay' => '29',
			't' => 'yesterday-ish', 'tok' => '2024-02-29 10:00:00'];
		$this->assertSame('', Request::dateComponents('d'));
		$this->assertSame('', Request::dateComponents('e'), 'an emptied date is no error');
		$this->assertSame('', Request::dateComponents('p'));
		$this->assertSame('2024-02-29', Request::dateComponents('ok'));
		$this->assertSame('', Request::datetime('t'));
		$this->assertSame('2024-02-29 10:00:00', Request::datetime('tok'));
		$errors = Request::inputErrors();
		$this->assertSame(['d', 'p', 't'], array_keys($errors));
		$this->assertStringContainsString('2024-02-30', $errors['d']);
		Request::clearInputErrors();
		$this->assertSame([], Request::inputErrors());

		$errors = Request::inputErrors(['title' => ['a', 'b'], 'ok' => 'x']);
		$this->assertSame(['title'], array_keys($errors), 'a value sent as a list is refused');
	}

	public function testPhpUploadLimitAndMissingFile() {
		$_FILES['photo'] = ['name' => 'a.jpg', 'type' => '', 'tmp_name' => '', 'error' => UPLOAD_ERR_INI_SIZE, 'size' => 0];
		list($value, $calls) = $this->upload();
		$this->assertSame('kept.jpg', $value);
		$this->assertStringContainsString('too large', Request::uploadError('photo'));

		$_FILES = [];
		list($value, $calls) = $this->upload(['id' => 3]);
		$this->assertSame([['failure', 3, false]], $calls);
	}

	public function testRemovalOnRequestAndReplacement() {
		$removed = [];
		$remove = function($id) use (&$removed) { $removed[] = $id; };

		// the user clears the field, no new file
		$_REQUEST['photo_remove'] = '1';
		list($value, $calls) = $this->upload(['id' => 4, 'removeOnRequest' => true, 'remove' => $remove]);
		$this->assertSame([4], $removed);
		$this->assertSame([['failure', 4, true]], $calls);

		// clearing is not honoured when the field does not allow it
		$removed = [];
		list(, $calls) = $this->upload(['id' => 4, 'removeOnRequest' => false, 'remove' => $remove]);
		$this->assertSame([], $removed);
		$this->assertSame([['failure', 4, false]], $calls);

		// a new file replaces the old one
		$_REQUEST = [];
		$this->sendFile('new.jpg', self::jpeg());
		list($value) = $this->upload(['id' => 4, 'removeOnSuccess' => true, 'remove' => $remove]);
		$this->assertSame([4], $removed);
		$this->assertFileExists('images/' . $value);
	}
}
