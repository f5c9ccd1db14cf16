<?php
final class HtmlTemplateTest extends PHPUnit\Framework\TestCase {
	const HOSTILE = 'a<b & "c" \'d\' </div><script>alert(1)</script>';

	/** @dataProvider filledSlots */
	public function testEachSlotIsEscapedForItsPlace($template, $value, $expected) {
		$this->assertSame($expected, HtmlTemplate::render($template, ['X' => $value]));
	}

	public static function filledSlots() {
		$h = 'a&lt;b &amp; &quot;c&quot; &#039;d&#039; &lt;/div&gt;&lt;script&gt;alert(1)&lt;/script&gt;';
		return [
			'text' => ['<p><%%X%%></p>', self::HOSTILE, "<p>$h</p>"],
			'text, an entity stays text' => ['<p><%%X%%></p>', '&amp; &lt;', '<p>&amp;amp; &amp;lt;</p>'],
			'double-quoted attribute' => ['<input value="<%%X%%>">', self::HOSTILE, "<input value=\"$h\">"],
			'single-quoted attribute' => ["<a title='<%%X%%>'>x</a>", self::HOSTILE, "<a title='$h'>x</a>"],
			'attribute after a quoted > ' => ['<a data-a=">" title="<%%X%%>">', '"', '<a data-a=">" title="&quot;">'],
			'unquoted attribute' => ['<input value=<%%X%%>>', 'a b=c`d"', '<input value=a&#32;b&#61;c&#96;d&quot;>'],
			'comment' => ['<!-- <%%X%%> -->', '--><b>', '<!-- --&gt;&lt;b&gt; -->'],
			'name in a tag' => ['<input type="checkbox" <%%X%%>>', 'checked', '<input type="checkbox" checked>'],
			'empty name in a tag' => ['<input <%%X%%>>', '', '<input >'],
			'URL-encoded text in a script' => ["<script>go('x.php?id=<%%X%%>');</script>", urlencode('1 & <2>'), "<script>go('x.php?id=1+%26+%3C2%3E');</script>"],
			'number in a style' => ['<style>p { width: <%%X%%>px; }</style>', 12, '<style>p { width: 12px; }</style>'],
			'text after a script' => ['<script>a < b;</script><p><%%X%%></p>', '<i>', '<script>a < b;</script><p>&lt;i&gt;</p>'],
			'null is empty' => ['<p><%%X%%></p>', null, '<p></p>'],
			'cleaned HTML in text' => ['<div><%%X%%></div>', SafeHtml::from('<b>bold</b> &amp; <i>more</i>'), '<div><b>bold</b> &amp; <i>more</i></div>'],
			'text with its line breaks' => ['<p><%%X%%></p>', SafeHtml::lines("a<b\nc & d"), "<p>a&lt;b<br />\nc &amp; d</p>"],
			'cleaned HTML in a comment' => ['<!--<%%X%%>-->', SafeHtml::from('<b>'), '<!--<b>-->'],
			'JSON in a script' => ['<script>var t = <%%X%%>;</script>', SafeHtml::json(['a</script>', "o'k", '"']), '<script>var t = ["a\u003C\/script\u003E","o\u0027k","\u0022"];</script>'],
			'JSON in an attribute' => ['<div data-x="<%%X%%>">', SafeHtml::json('a&b'), '<div data-x="&quot;a\u0026b&quot;">'],
			'markup that has a text, in an attribute' => ['<input value="<%%X%%>">', SafeHtml::from('<b>R&amp;D</b>', '<b>R&D</b> "x"'), '<input value="&lt;b&gt;R&amp;D&lt;/b&gt; &quot;x&quot;">'],
			'markup that has a text, in text' => ['<p><%%X%%></p>', SafeHtml::from('<b>R&amp;D</b>', 'R&D'), '<p><b>R&amp;D</b></p>'],
			'text with its line breaks, in an attribute' => ['<a title=<%%X%%>>', SafeHtml::lines("a b\n<c>"), '<a title=a&#32;b&#10;&lt;c&gt;>'],
			'a value that looks like a slot stays text' => ['<p><%%X%%></p>', '<%%X%%>', '<p>&lt;%%X%%&gt;</p>'],
			'bytes that are not UTF-8, in a UTF-8 application' => ['<p title="<%%X%%>"><%%X%%></p>', "a\xFFb", "<p title=\"a\u{FFFD}b\">a\u{FFFD}b</p>"],
			'colour in a style' => ['<style>p { color: <%%X%%>; }</style>', '#ff0000', '<style>p { color: #ff0000; }</style>'],
			'border in a style' => ['<style>p { border: <%%X%%>; }</style>', '1px solid rgb(0, 128, 0)', '<style>p { border: 1px solid rgb(0, 128, 0); }</style>'],
			'web address in a link' => ['<a href="<%%X%%>">', 'https://x.example/?a=1&b=2', '<a href="https://x.example/?a=1&amp;b=2">'],
			'own page in a link' => ['<a href="<%%X%%>">', 'orders_view.php?x=javascript:1', '<a href="orders_view.php?x=javascript:1">'],
			'mail address in a link' => ['<a href="<%%X%%>">', 'mailto:a@b.example', '<a href="mailto:a@b.example">'],
			'a picture the application drew' => ['<img src="<%%X%%>">', 'data:image/png;base64,iVBOR+/w==', '<img src="data:image/png;base64,iVBOR+/w==">'],
			'any text after the address began' => ['<a href="orders_view.php?q=<%%X%%>">', 'javascript:alert(1)', '<a href="orders_view.php?q=javascript:alert(1)">'],
			'a number in a handler' => ['<a onclick="go(<%%X%%>); return false;">', 12, '<a onclick="go(12); return false;">'],
			'JSON in a handler' => ['<a onclick="return confirm(<%%X%%>);">', SafeHtml::json('Sure? "x"'), '<a onclick="return confirm(&quot;Sure? \u0022x\u0022&quot;);">'],
			'the application\'s code in a handler' => ['<a onclick="<%%X%%>">', SafeHtml::from('return true;', 'return true;'), '<a onclick="return true;">'],
			'declarations in a style attribute' => ['<b style="<%%X%%>">', 'padding: 0; margin-left: -8em;', '<b style="padding: 0; margin-left: -8em;">'],
			'a size in a style attribute' => ['<b style="height: <%%X%%>;">', '360px', '<b style="height: 360px;">'],
			'an address the application vouches for' => ['<a href="<%%X%%>">', SafeHtml::from('', 'tel:+4930123'), '<a href="tel:+4930123">'],
			'a data attribute named by a slot' => ['<a data-<%%X%%>="<%%X%%>">', 'table', '<a data-table="table">'],
		];
	}

	public function testEverySlotIsFilledInOnePass() {
		$this->assertSame(
			'<a href="v.php?id=1%262" title="R&amp;D">R&amp;D</a><b>b</b><%%NAME%%>',
			HtmlTemplate::render('<a href="v.php?id=<%%URL%%>" title="<%%NAME%%>"><%%NAME%%></a><%%BOLD%%><%%LATER%%>', [
				'URL' => urlencode('1&2'), 'NAME' => 'R&D', 'BOLD' => SafeHtml::from('<b>b</b>'), 'LATER' => SafeHtml::from('<%%NAME%%>'), 'UNUSED' => 'x',
			])
		);
		$this->assertSame(['URL', 'NAME', 'BOLD'], HtmlTemplate::slots('<a href="<%%URL%%>"><%%NAME%%></a><%%BOLD%%><%%NAME%%>'));
		$this->assertSame('no slots < here %%>', HtmlTemplate::render('no slots < here %%>', []));
	}

	/** @dataProvider refusedSlots */
	public function testAValueThatCannotStandWhereItsSlotIsIsAnError($template, $slots, $message) {
		try {
			HtmlTemplate::render($template, $slots);
			$this->fail("$template was filled");
		} catch(UnexpectedValueException $e) {
			$this->assertStringContainsString($message, $e->getMessage());
		}
	}

	public static function refusedSlots() {
		return [
			'missing slot' => ['<p><%%X%%></p><%%Y%%>', ['X' => 'x'], 'the slot <%%Y%%>, which has no value'],
			'missing slot among others' => ['<p><%%VALUE(a)%%></p>', ['VALUE(b)' => 'x'], '<%%VALUE(a)%%>'],
			'markup in an attribute' => ['<a title="<%%X%%>">', ['X' => SafeHtml::from('<b>')], 'attribute value, where markup cannot go'],
			'markup in a tag' => ['<input <%%X%%>>', ['X' => SafeHtml::from('onclick="x()"')], 'tag, where markup cannot go'],
			'markup with a text in a tag' => ['<input <%%X%%>>', ['X' => SafeHtml::lines('checked')], 'tag, where markup cannot go'],
			'markup with a text in a script' => ['<script><%%X%%></script>', ['X' => SafeHtml::lines('1')], 'script, where markup cannot go'],
			'markup in a script' => ['<script><%%X%%></script>', ['X' => SafeHtml::from('alert(1)')], 'script, where markup cannot go'],
			'text in a script' => ["<script>var a = '<%%X%%>';</script>", ['X' => "'; alert(1); '"], 'script, where this text cannot go'],
			'text in a style' => ['<style>p { color: <%%X%%>; }</style>', ['X' => 'red; } body { x: y'], 'style, where this text cannot go'],
			'an attribute in a tag' => ['<input <%%X%%>>', ['X' => 'onclick="alert(1)"'], 'tag, where this text cannot go'],
			'a list' => ['<p><%%X%%></p>', ['X' => ['a']], 'was given a array'],
			'script address in a link' => ['<a href="<%%X%%>">', ['X' => 'javascript:alert(1)'], 'link address, where this text cannot go'],
			'script address spelt with blanks and line breaks' => ['<a href="<%%X%%>">', ['X' => " \x01java\tscr\nipt:alert(1)"], 'link address'],
			'script address, unquoted, upper case' => ['<iframe SRC=<%%X%%>>', ['X' => 'VBScript:x'], 'link address'],
			'script address after a blank and =' => ['<form action = "<%%X%%>">', ['X' => 'javascript:x'], 'link address'],
			'HTML as data' => ['<iframe src="<%%X%%>">', ['X' => 'data:text/html,<script>alert(1)</script>'], 'link address'],
			'a picture that may hold a script' => ['<img src="<%%X%%>">', ['X' => 'data:image/svg+xml;base64,PHN2Zz4='], 'link address'],
			'script address after an empty slot' => ['<a href="<%%A%%><%%X%%>">', ['A' => '', 'X' => 'javascript:alert(1)'], 'the slot <%%X%%> stands in a link address'],
			'script address after a blank slot, unquoted' => ['<a href=<%%A%%><%%X%%>>', ['A' => ' ', 'X' => 'javascript:alert(1)'], 'the slot <%%X%%> stands in a link address'],
			'script address that a slot before it begins' => ['<img src="<%%A%%><%%X%%>">', ['A' => 'java', 'X' => 'script:alert(1)'], 'the slot <%%X%%> stands in a link address'],
			'script address that the template begins' => ['<a href="java<%%X%%>">', ['X' => 'script:alert(1)'], 'the slot <%%X%%> stands in a link address'],
			'script address after a slot and an entity' => ['<a href="<%%A%%>&#32;<%%X%%>">', ['A' => '', 'X' => 'javascript:alert(1)'], 'the slot <%%X%%> stands in a link address'],
			'code in a handler' => ['<a onclick="go(<%%X%%>)">', ['X' => '1); alert(1'], 'an event handler, where this text cannot go'],
			'code in a handler, unquoted' => ['<a onmouseover=<%%X%%>>', ['X' => 'alert(1)'], 'an event handler'],
			'a page in a frame\'s source document' => ['<iframe srcdoc="<%%X%%>">', ['X' => '<script>alert(1)</script>'], 'an event handler'],
			'a rule in a style attribute' => ['<b style="<%%X%%>">', ['X' => 'background: url(javascript:alert(1))'], 'style attribute, where this text cannot go'],
			'a handler named in a tag' => ['<input <%%X%%>>', ['X' => 'checked onfocus'], 'tag, where this text cannot go'],
			'an address named in a tag' => ['<a <%%X%%>>', ['X' => 'HREF'], 'tag, where this text cannot go'],
			'a tag name' => ['<p><<%%X%%>>', ['X' => 'script'], 'where a tag name begins'],
			'a closing tag name' => ['<p></<%%X%%>>', ['X' => 'p'], 'where a tag name begins'],
		];
	}

	// Each slot of an address is judged with what stands before it: once that fixes the scheme (a page
	// of the application, a scheme the template or the application wrote), the rest is the address's own.
	public function testAnAddressIsJudgedWhereverItsSlotsStand() {
		$cases = [
			['<a href="<%%A%%><%%X%%>">', ['A' => 'orders_view.php?q=', 'X' => 'javascript:1'], '<a href="orders_view.php?q=javascript:1">'],
			['<a href="<%%A%%><%%X%%>">', ['A' => '', 'X' => 'https://x.example/'], '<a href="https://x.example/">'],
			['<a href="<%%A%%><%%X%%>">', ['A' => 'http', 'X' => 's://x.example/'], '<a href="https://x.example/">'],
			['<a href="<%%A%%><%%X%%>">', ['A' => SafeHtml::from('', 'tel:'), 'X' => '+4930'], '<a href="tel:+4930">'],
			['<a href="tel:<%%X%%>">', ['X' => '+4930'], '<a href="tel:+4930">'],
			['<a href="<%%A%%>/<%%X%%>">', ['A' => '', 'X' => 'javascript:1'], '<a href="/javascript:1">'],
			['<a title="<%%A%%><%%X%%>">', ['A' => '', 'X' => 'javascript:1'], '<a title="javascript:1">'],
		];
		foreach($cases as [$template, $slots, $expected])
			$this->assertSame($expected, HtmlTemplate::render($template, $slots), $template);

		// an owner's template: the message in place of the address
		$this->assertStringNotContainsString('javascript', HtmlTemplate::render('<a href="<%%A%%><%%X%%>">w</a>', ['A' => '', 'X' => 'javascript:alert(1)'], HtmlTemplate::KEEP_UNFILLED, 't.html'));
	}

	// The cells of a child panel that show an uploaded file put their addresses out through the
	// renderer: the page reads as it did when they were escaped by hand, whatever the stored name, and
	// the upload folder (the application's own setting, even a drive's path) starts the address as it stands.
	public function testAChildPanelsFileCellsReadAsWhenEscapedByHand() {
		$texts = dirname(__DIR__, 2) . '/generators/kinds/upload/text/children/';
		$byHand = function($value) { return Charset::html($value, false); };
		foreach(["photo 1.jpg", "a&b \"c\" <d>'e.png", "100%+x.gif", "", "javascript:alert(1)"] as $name) {
			foreach(["up'loads", "C:\\files", ""] as $folder) {
				$record = [3 => $name];
				$fill = function($file, $slots) use ($texts, $folder) {
					$slots += ['POSITION' => '3', 'FOLDER' => var_export($folder, true), 'TABLE' => 'kids', 'FIELD' => 'photo', 'LIGHTBOX' => 'kids-photo'];
					$code = rtrim(file_get_contents($texts . $file), "\n");
					foreach($slots as $slot => $value) $code = str_replace('{{' . $slot . '}}', $value, $code);
					return $code;
				};
				$render = function($code) use ($record) { ob_start(); eval('?>' . $code); return ob_get_clean(); };
				$dir = getUploadDir($folder);
				$thumbnail = '<img src="thumbnail.php?i=' . $byHand(urlencode($name)) . '&t=kids&f=photo&v=tv" class="img-thumbnail">';
				$cases = [
					'thumbnail' => [$fill('thumbnail.php', []), $thumbnail],
					'full image' => [$fill('image-full.php', []), '<img src="' . $byHand($dir . rawurlencode($name)) . '" class="img-responsive img-thumbnail">'],
					'zoom' => [$fill('image-zoom.php', ['THUMBNAIL' => $fill('thumbnail.php', [])]),
						'<a href="' . $byHand($dir . rawurlencode($name)) . '" data-lightbox="kids-photo">' . $thumbnail . '</a>'],
					'file link' => [$fill('file-link.php', []), $name === '' ? ''
						: '<a href="' . $byHand(getUploadDir('') . rawurlencode($name)) . '" target="_nWindow">' . nl2br(Charset::html($name)) . '</a>'],
				];
				foreach($cases as $case => [$code, $expected])
					$this->assertSame($expected, $render($code), "{$case}: " . json_encode([$name, $folder]));
			}
		}
	}

	public function testAnOwnersTemplateKeepsASlotWithNoValueAsText() {
		$this->assertSame(
			'<p>R&amp;D</p><p>&lt;%%VALUE(nmae)%%&gt;</p><a title="&lt;%%X%%&gt;" ></a><script>var a = ;</script>',
			HtmlTemplate::render(
				'<p><%%VALUE(name)%%></p><p><%%VALUE(nmae)%%></p><a title="<%%X%%>" <%%A%%>></a><script>var a = <%%S%%>;</script>',
				['VALUE(name)' => 'R&D'], HtmlTemplate::KEEP_UNFILLED
			)
		);
	}

	public function testAPageTemplateTakesTheApplicationsTexts() {
		global $Translation;
		$kept = $Translation ?? null;
		$Translation = ['group' => 'Group <i>name</i>', 'find' => 'Find "it"', 'next' => 'Next&nbsp;&raquo; &amp; on'];
		try {
			$this->assertSame(
				'<th>Group <i>name</i></th><button title="Find &quot;it&quot;">x&lt;</button><p>mine</p>',
				HtmlTemplate::page('<th><%%TRANSLATION(group)%%></th><button title="<%%TRANSLATION(find)%%>"><%%X%%></button><p><%%TRANSLATION(find)%%></p>',
					['X' => 'x<', 'TRANSLATION(find)' => SafeHtml::from('mine', 'Find "it"')])
			);
			$this->assertSame("<a title=\"Next\u{a0}\u{bb} &amp; on\">Next&nbsp;&raquo; &amp; on</a>", HtmlTemplate::page('<a title="<%%TRANSLATION(next)%%>"><%%TRANSLATION(next)%%></a>'));
			$this->assertSame('<p title="a &lt;new&gt; text">a &lt;new&gt; text</p>', HtmlTemplate::page('<p title="<%%TRANSLATION(a <new> text)%%>"><%%TRANSLATION(a <new> text)%%></p>'));
			$this->expectException(UnexpectedValueException::class);
			HtmlTemplate::page('<p><%%NOT_GIVEN%%></p>');
		} finally {
			$Translation = $kept;
		}
	}

	/** @dataProvider ownersTemplates */
	public function testAnOwnersTemplateTakesEveryValueWhereverItsSlotIs($template, $value, $expected) {
		$this->assertSame($expected, HtmlTemplate::render($template, ['VALUE(x)' => $value], HtmlTemplate::KEEP_UNFILLED, 'orders_templateDV.html'));
	}

	public static function ownersTemplates() {
		$message = 'Template orders_templateDV.html: the value of &lt;%%VALUE(x)%%&gt; cannot stand in this';
		return [
			'a name in a script' => ['<script>var n = <%%VALUE(x)%%>;</script>', 'John Smith', '<script>var n = "John Smith";</script>'],
			'a name in a quoted string of a script' => ["<script>var n = '<%%VALUE(x)%%>';</script>", 'John Smith', "<script>var n = 'John Smith';</script>"],
			'the table view\'s ID in a script' => ['<script>show(<%%VALUE(x)%%>);</script>', SafeHtml::from('<a href="v.php?id=1">1</a>', '1'), '<script>show("1");</script>'],
			'accents and quotes in a script' => ['<script>var n = "<%%VALUE(x)%%>";</script>', "Łódź \"q\" 'a'", '<script>var n = "\u0141\u00f3d\u017a \u0022q\u0022 \u0027a\u0027";</script>'],
			'a script\'s end in a script' => ['<script>var n = <%%VALUE(x)%%>;</script>', '</script><script>alert(1)</script>', '<script>var n = "\u003C\/script\u003E\u003Cscript\u003Ealert(1)\u003C\/script\u003E";</script>'],
			'a quote that would end the string' => ["<script>var n = '<%%VALUE(x)%%>'; </script>", "'; alert(1); '", "<script>var n = '\u0027; alert(1); \u0027'; </script>"],
			'a template literal\'s expression' => ['<script>var n = `<%%VALUE(x)%%>`;</script>', '${alert(1)}`', '<script>var n = `\u0024{alert(1)}\u0060`;</script>'],
			'a colour in a style' => ['<style>p { color: <%%VALUE(x)%%>; }</style>', '#ff0000', '<style>p { color: #ff0000; }</style>'],
			'a font in a style' => ['<style>p { font: <%%VALUE(x)%%>; }</style>', 'bold 12px sans-serif', '<style>p { font: bold 12px sans-serif; }</style>'],
			'a rule in a style' => ['<style>p { color: <%%VALUE(x)%%>; }</style>', 'red; } body { background: url(x)', '<style>p { color: /* Template orders_templateDV.html: the value of (%%VALUE(x)%%) cannot stand in this style */; }</style>'],
			'a style\'s end in a style' => ['<style>p { color: <%%VALUE(x)%%>; }</style>', 'red</style><script>alert(1)</script>', '<style>p { color: /* Template orders_templateDV.html: the value of (%%VALUE(x)%%) cannot stand in this style */; }</style>'],
			'a comment\'s end in a style' => ['<style>p { color: <%%VALUE(x)%%>; }</style>', 'red */ x', '<style>p { color: /* Template orders_templateDV.html: the value of (%%VALUE(x)%%) cannot stand in this style */; }</style>'],
			'a video in an attribute' => ['<a title="<%%VALUE(x)%%>">v</a>', SafeHtml::from('<iframe src="https://v.example/1"></iframe>'), "<a title=\"$message attribute value\">v</a>"],
			'a map in an unquoted attribute' => ['<a title=<%%VALUE(x)%%>>m</a>', SafeHtml::from('<iframe></iframe>'), '<a title=Template&#32;orders_templateDV.html:&#32;the&#32;value&#32;of&#32;&lt;%%VALUE(x)%%&gt;&#32;cannot&#32;stand&#32;in&#32;this&#32;unquoted&#32;attribute&#32;value>m</a>'],
			'an attribute in a tag' => ['<input <%%VALUE(x)%%>>', 'onclick="alert(1)"', "<input  data-template-error=\"$message tag\">"],
			'a word in a tag' => ['<input <%%VALUE(x)%%>>', 'checked', '<input checked>'],
			'a script address in a link' => ['<a href="<%%VALUE(x)%%>">w</a>', 'javascript:alert(1)', "<a href=\"$message link address\">w</a>"],
			'a web address in a link' => ['<a href="<%%VALUE(x)%%>">w</a>', 'https://w.example/', '<a href="https://w.example/">w</a>'],
			'code in a handler' => ['<a onclick="show(<%%VALUE(x)%%>)">w</a>', '1); alert(1', "<a onclick=\"show($message event handler)\">w</a>"],
			'a tag name' => ['<p><<%%VALUE(x)%%>>', 'script', "<p>< $message tag name>"],
			'a text in text' => ['<p><%%VALUE(x)%%></p>', '<b>x</b>', '<p>&lt;b&gt;x&lt;/b&gt;</p>'],
		];
	}

	public function testAnOwnersTemplateWithAHostileValueRunsNoScript() {
		$hostile = "</script><script>alert(1)</script>'\"`\${alert(2)}<!--";
		$html = HtmlTemplate::render(
			"<script>var a = <%%VALUE(x)%%>, b = '<%%VALUE(x)%%>', c = \"<%%VALUE(x)%%>\", d = `<%%VALUE(x)%%>`;</script><style>p { color: <%%VALUE(x)%%>; }</style>",
			['VALUE(x)' => $hostile], HtmlTemplate::KEEP_UNFILLED, 't.html');
		// one script element, one style element, nothing of the value's markup
		$this->assertSame(1, substr_count(strtolower($html), '<script'));
		$this->assertSame(1, substr_count(strtolower($html), '</script'));
		$this->assertSame(1, substr_count(strtolower($html), '</style'));
		$this->assertStringNotContainsString('${', $html);
		$this->assertStringNotContainsString('<!--', $html);
		// each string of the script reads back as the value
		preg_match('/var a = (.*), b = \'(.*)\', c = "(.*)", d = `(.*)`;/', $html, $m);
		$this->assertSame($hostile, json_decode($m[1]));
		foreach([$m[2], $m[3], $m[4]] as $inner) $this->assertSame($hostile, json_decode('"' . $inner . '"'));
	}

	/** The encodings the designer offers: the table of model/MyDB.cpp, as page charset and database charset. */
	private static function offeredEncodings(): array {
		$source = file_get_contents(dirname(__DIR__, 2) . '/model/MyDB.cpp');
		preg_match_all('/\{"[^"]+", "([^"]+)", "([^"]+)"\}/', $source, $m, PREG_SET_ORDER);
		$rows = [];
		foreach($m as $row) $rows[$row[1]] = $row[2];
		return $rows;
	}

	/*
	 * In an application of each offered encoding, a stored text with letters past ASCII reaches the
	 * page byte for byte (escaped where it has & < > " '), without a PHP warning, and a script reads
	 * it through JSON as the same characters.
	 */
	public function testEveryOfferedEncodingPassesItsBytesThrough() {
		$offered = self::offeredEncodings();
		$this->assertGreaterThan(20, count($offered));
		// (チ, 亡 and 癭 end in the byte of a backquote in Shift_JIS, Big5 and GBK)
		$sample = 'Łódź Žluťoučký é ü ñ ß Ωμέγα Жук їжак שלום مرحبا ไทย ğüş Việt 中文 繁體 日本語 한국어 チ 亡 癭';
		// the bytes such an application holds (as iconv names them); the seven-bit pages (ISO-2022,
		// HZ) are paired with a database that hands over EUC-JP, EUC-KR and GBK bytes
		$held = ['iso-8869-4' => 'ISO-8859-4', 'x-euc-jp' => 'EUC-JP', 'ks_c_5601' => 'CP949', 'dos-862' => 'CP862',
			'iso-2022-jp' => 'EUC-JP', 'ISO-2022-KR' => 'EUC-KR', 'HZ-GB-2312' => 'GBK'];
		$sevenBit = ['iso-2022-jp', 'ISO-2022-KR', 'HZ-GB-2312'];

		foreach(array_keys($offered) as $encoding) {
			$bytes = iconv('UTF-8', ($held[$encoding] ?? $encoding) . '//IGNORE', $sample);
			$this->assertMatchesRegularExpression('/[\x80-\xFF]/', $bytes, "$encoding: the sample has letters past ASCII");
			$utf8 = iconv($held[$encoding] ?? $encoding, 'UTF-8', $bytes);

			$run = proc_open([PHP_BINARY, __DIR__ . '/fixtures/render-in-encoding.php', $encoding], [['pipe', 'r'], ['pipe', 'w'], ['pipe', 'w']], $pipes);
			fwrite($pipes[0], json_encode(['text' => base64_encode($bytes)]));
			fclose($pipes[0]);
			$answer = json_decode(stream_get_contents($pipes[1]), true);
			$errors = stream_get_contents($pipes[2]);
			proc_close($run);
			$this->assertIsArray($answer, "$encoding: $errors");
			$this->assertSame([], $answer['notices'], $encoding);
			$out = array_map('base64_decode', $answer['out']);

			$this->assertSame("<p>$bytes</p>", $out['text'], $encoding);
			$this->assertSame("<input value=\"$bytes\">", $out['attribute'], $encoding);
			$this->assertSame('<a title=' . str_replace(' ', '&#32;', $bytes) . '>', $out['unquoted'], $encoding);
			$this->assertSame("<p title=\"$bytes &lt;b&gt;&quot;q&quot; &#039;a&#039; &amp;amp;&lt;/b&gt;\">$bytes &lt;b&gt;&quot;q&quot; &#039;a&#039; &amp;amp;&lt;/b&gt;</p>", $out['hostile'], $encoding);
			$this->assertSame("<p>$bytes<br />\n$bytes</p>", $out['lines'], $encoding);
			$this->assertSame($bytes, $out['charsetHtml'], $encoding);
			// a text as typed: the browser's reference of a character the encoding lacks shows as that
			// character in text and in a quoted value; one of a character it holds was typed as it is
			// (whether the encoding lacks Ж is the database's word: its Big5 has Cyrillic, iconv's has not)
			$lacks = $out['lacksZhe'] === '1';
			$plain = "$bytes &amp;#1046; &amp;#65; &lt;b&gt;";
			$typed = "$bytes " . ($lacks ? '&#1046;' : '&amp;#1046;') . ' &amp;#65; &lt;b&gt;';
			$this->assertSame("<input value=\"$typed\"><p>$typed</p><a title=" . str_replace(' ', '&#32;', $plain) . " href=\"?q=$plain\">", $out['typed'], $encoding);
			if(in_array($encoding, $sevenBit, true)) continue;

			$this->assertMatchesRegularExpression('/^[\x20-\x7E]*$/', $out['json'], "$encoding: JSON is ASCII");
			$this->assertSame(['v' => $utf8], json_decode($out['json'], true), $encoding);
			$this->assertSame(1, preg_match('/^<script>var v = (".*"), w = \'(.*)\';<\/script>$/', $out['ownersScript'], $m), $encoding);
			$this->assertSame($utf8, json_decode($m[1]), $encoding);
			$this->assertSame($utf8, json_decode('"' . $m[2] . '"'), $encoding);
			$this->assertSame($bytes, $out['fromUtf8'], $encoding);
		}
	}
}
