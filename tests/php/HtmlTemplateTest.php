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
			'text in a style' => ['<style>p { color: <%%X%%>; }</style>', ['X' => 'red; } body { x: y'], 'script, where this text cannot go'],
			'an attribute in a tag' => ['<input <%%X%%>>', ['X' => 'onclick="alert(1)"'], 'tag, where this text cannot go'],
			'a list' => ['<p><%%X%%></p>', ['X' => ['a']], 'was given a array'],
		];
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
}
