<?php
final class OtherClassesTest extends LibTestCase {
	public function testEveryClassFileParsesAndIsNamedAfterItsClass() {
		$files = glob(LIB_DIR . '/*.php');
		$this->assertCount(24, $files);
		foreach($files as $f) {
			exec('php -l ' . escapeshellarg($f) . ' 2>&1', $out, $rc);
			$this->assertSame(0, $rc, implode("\n", $out));
			$this->assertTrue(class_exists(basename($f, '.php')), $f);
		}
	}

	/* ---- JWT ---- */

	private static function b64($s) { return rtrim(strtr(base64_encode($s), '+/', '-_'), '='); }

	public function testTokenRoundTrip() {
		$token = JWT::encode(['user' => 'alice'], 'k3y');
		$this->assertDoesNotMatchRegularExpression('/\s/', $token);
		$this->assertSame(['user' => 'alice'], JWT::decode($token, 'k3y', $err));
		$this->assertSame('', $err);
		$this->assertFalse(JWT::encode(['user' => 'alice'], ''));
	}

	public function testBadTokensAreRefused() {
		$key = 'k3y';
		$good = JWT::encode(['user' => 'alice'], $key);
		list($h, $p, $s) = explode('.', $good);
		$forge = function($header, $payload, $secret = 'k3y', $algo = 'sha256') {
			$hp = self::b64(json_encode($header)) . '.' . self::b64(json_encode($payload));
			return $hp . '.' . self::b64(hash_hmac($algo, $hp, $secret, true));
		};
		$cases = [
			'other key' => JWT::encode(['user' => 'alice'], 'other'),
			'payload changed' => $h . '.' . self::b64(json_encode(['user' => 'admin'])) . '.' . $s,
			'signature changed' => $h . '.' . $p . '.' . self::b64(str_repeat('x', 32)),
			'alg none' => self::b64(json_encode(['alg' => 'none', 'typ' => 'JWT'])) . '.' . self::b64(json_encode(['user' => 'admin'])) . '.',
			'alg HS512' => $forge(['alg' => 'HS512', 'typ' => 'JWT'], ['user' => 'admin'], 'k3y', 'sha512'),
			'expired' => $forge(['alg' => 'HS256', 'typ' => 'JWT'], ['user' => 'alice', 'exp' => time() - 5]),
			'not yet valid' => $forge(['alg' => 'HS256', 'typ' => 'JWT'], ['user' => 'alice', 'nbf' => time() + 600]),
			'two parts' => "$h.$p",
			'garbage' => 'a.b.c',
			'empty' => '',
		];
		foreach($cases as $label => $token) {
			$this->assertEmpty(JWT::decode($token, $key, $err), $label);
			$this->assertNotSame('', $err, $label);
		}
		$valid = $forge(['alg' => 'HS256', 'typ' => 'JWT'], ['user' => 'alice', 'exp' => time() + 60]);
		$this->assertSame('alice', JWT::decode($valid, $key)['user'], 'a future expiry is fine');
	}

	/* ---- CI_Input ---- */

	public function testXssCleanKeepsFormattingAndRemovesScript() {
		$clean = (new CI_Input('UTF-8'))->xss_clean(
			'<p class="nicedit-bg" data-nicedit_r="10" data-nicedit_g="20" data-nicedit_b="30"><b>Bold</b> <i>it</i> <u>u</u></p>'
			. '<script>alert(1)</script><img src="x.png" onerror="alert(2)"><a href="javascript:alert(3)">j</a>'
			. '<a href="https://example.com/" onclick="steal()">ok</a><div style="background:url(javascript:alert(4))">d</div>'
			. '<iframe src="https://evil.example/"></iframe><svg onload="alert(5)"></svg><ul><li>one</li></ul>'
		);
		foreach(['class="nicedit-bg"', 'data-nicedit_r="10"', 'data-nicedit_g="20"', 'data-nicedit_b="30"', '<b>Bold</b>', '<i>it</i>',
			'<u>u</u>', 'href="https://example.com/"', '<li>one</li>', 'src="x.png"'] as $kept)
			$this->assertStringContainsString($kept, $clean);
		foreach(['<script', 'alert(1)', 'onerror', 'javascript:', 'onclick', 'evil.example', 'onload', '<svg'] as $gone)
			$this->assertStringNotContainsStringIgnoringCase($gone, $clean);

		// components of 0 stay too, and what is no whole number goes
		$this->assertSame('<span class="nicedit-bg" data-nicedit_r="255" data-nicedit_g="0" data-nicedit_b="0">red</span>',
			(new CI_Input('UTF-8'))->xss_clean('<span class="nicedit-bg" data-nicedit_r="255" data-nicedit_g="0" data-nicedit_b="0">red</span>'));
		$this->assertSame('<span class="nicedit-bg" data-nicedit_b="7">x</span>',
			(new CI_Input('UTF-8'))->xss_clean('<span class="nicedit-bg" data-nicedit_r="-1" data-nicedit_g="red" data-nicedit_b="7">x</span>'));

		$this->assertSame('', (new CI_Input('UTF-8'))->xss_clean(''));
		$this->assertSame(['a' => 'x'], (new CI_Input('UTF-8'))->xss_clean(['a' => 'x<script>y</script>']));
	}

	/* ---- Thumbnail ---- */

	public function testThumbnailBesidePicture() {
		$dir = sys_get_temp_dir() . '/dravona-thumb-' . bin2hex(random_bytes(4));
		mkdir($dir);
		$im = imagecreatetruecolor(400, 200);
		imagepng($im, "$dir/pic.png");

		$this->assertTrue(Thumbnail::create("$dir/pic.png", ['width' => 100, 'height' => 100, 'identifier' => '_tv']));
		$size = getimagesize("$dir/pic_tv.png");
		$this->assertSame([100, 50, IMAGETYPE_PNG], [$size[0], $size[1], $size[2]]);

		file_put_contents("$dir/fake.jpg", '<?php echo 1; ?>');
		$this->assertFalse(Thumbnail::create("$dir/fake.jpg", ['width' => 50, 'height' => 50, 'identifier' => '_tv']));
		$this->assertFalse(Thumbnail::create("$dir/pic.png", false));
		$this->assertFalse(Thumbnail::create("$dir/missing.png", ['width' => 50, 'height' => 50, 'identifier' => '_dv']));
		$this->assertFalse(Thumbnail::create("$dir/pic.png", ['width' => 50, 'height' => 50, 'identifier' => '/../../x']));
		exec('rm -rf ' . escapeshellarg($dir));
	}

	/* ---- Captcha ---- */

	public function testCaptchaAnswerOncePerCode() {
		Authentication::initSession();
		$this->assertTrue(Captcha::available());
		$this->assertFalse(Captcha::verified());
		$page = Captcha::standAloneForm('setup.php?x="1"');
		$this->assertStringContainsString('</form>', $page);
		$this->assertStringContainsString('action="setup.php?x=&quot;1&quot;"', $page);
		$this->assertStringContainsString('data:image/png;base64,', $page);

		$code = Captcha::newCode();
		self::post([Captcha::FIELD => 'WRONG']);
		$this->assertFalse(Captcha::verified());
		self::post([Captcha::FIELD => $code]);
		$this->assertFalse(Captcha::verified(), 'a code is spent by a wrong answer');

		$code = Captcha::newCode();
		self::post([Captcha::FIELD => strtolower($code)]);
		$this->assertTrue(Captcha::verified());
		$sid = session_id();
		self::nextRequest($sid);
		Authentication::initSession();
		$this->assertTrue(Captcha::verified(), 'the session stays verified');
	}

	/* ---- WindowMessages, VerticalNav, SaaS ---- */

	public function testWindowMessagesStayWithTheirWindow() {
		Authentication::initSession();
		$_REQUEST['window_id'] = 'windowAAAA1';
		$this->assertSame('window_id=windowAAAA1', WindowMessages::windowIdQuery());
		WindowMessages::add('Saved <b>ok</b>', 'alert alert-success');
		$html = WindowMessages::injectWindowId('<form method="post"><input name="a"></FORM>');
		$this->assertStringContainsString('<input type="hidden" name="window_id" value="windowAAAA1"></FORM>', $html);
		$this->assertSame('plain text', WindowMessages::injectWindowId('plain text'));
		$this->assertStringContainsString('Saved <b>ok</b>', WindowMessages::getHtml());
		$this->assertSame('', WindowMessages::getHtml(), 'shown once');
	}

	public function testVerticalNavFollowsMenuChoice() {
		$this->assertSame('', VerticalNav::html(), 'horizontal by default');
		$GLOBALS['userData']['navMenu'] = 'vertical';
		$html = VerticalNav::html();
		$this->assertStringContainsString('href="fruits_view.php"', $html);
		// a caption is text: its markup shows as typed
		$this->assertStringContainsString('Fruits &lt;i&gt;all&lt;/i&gt;', $html);
		$this->assertStringNotContainsString('<i>all</i>', $html);
		$this->assertStringContainsString('Sales', $html);

		// inside another page's modal window: no menu, whatever the member chose
		foreach(['1' => '', 'yes' => '', '0' => 'vertical-nav', '' => 'vertical-nav'] as $embedded => $expected) {
			$_REQUEST = ['Embedded' => (string) $embedded];
			$html = VerticalNav::html();
			if($expected === '') $this->assertSame('', $html, "Embedded={$embedded}");
			else $this->assertStringContainsString('class="vertical-nav', $html, "Embedded={$embedded}");
		}
	}

	public function testSaasAddressesFallBackToOwnPages() {
		$this->assertSame('http://localhost/app/index.php?signIn=1', SaaS::loginUrl());
		$this->assertSame('http://localhost/app/membership_profile.php', SaaS::profileUrl());
		$this->assertSame('', SaaS::tenantId());
	}

	/* ---- Combo, DataCombo, DateCombo ---- */

	public function testComboKinds() {
		$c = new Combo;
		$c->ListItem = ['Red', 'Blue "navy"', '<b>x</b>'];
		$c->ListData = ['r', 'b', 'x'];
		$c->SelectName = 'colour';
		$c->SelectedText = 'Blue "navy"';
		$c->Render();
		$this->assertSame('b', $c->SelectedData);
		$this->assertStringContainsString('<select name="colour" id="colour"', $c->HTML);
		$this->assertStringContainsString('<option value=""></option>', $c->HTML);
		$this->assertStringContainsString('<option value="b" selected>Blue &quot;navy&quot;</option>', $c->HTML);
		$this->assertStringContainsString('&lt;b&gt;x&lt;/b&gt;', $c->HTML);
		$this->assertStringContainsString('select2', $c->HTML);

		$m = new Combo;
		$m->ListType = 3; $m->ListItem = $m->ListData = ['a', 'b', 'c']; $m->SelectName = 'tags';
		$m->SelectedData = 'a, c'; $m->AllowNull = false; $m->Render();
		$this->assertStringContainsString('name="tags[]"', $m->HTML);
		$this->assertSame(2, substr_count($m->HTML, ' selected'));
		$_REQUEST = ['tags' => ['a', 'c']];
		$this->assertSame('a, c', Request::multipleChoice('tags'), 'a list box submits what the reader reads back');

		// a choice that holds the separator itself is read back whole, beside one that begins it
		$f = new Combo;
		$f->ListType = 3; $f->ListItem = $f->ListData = ['Apple', 'Cherry', 'Cherry, red', 'Plum']; $f->SelectName = 'fruit';
		foreach(['Apple, Cherry, red' => ['Apple', 'Cherry, red'], 'Cherry, Plum' => ['Cherry', 'Plum'], 'Cherry, red, Plum' => ['Cherry, red', 'Plum']] as $stored => $chosen) {
			$f->SelectedData = $stored; $f->Render();
			preg_match_all('/value="([^"]*)" selected/', $f->HTML, $m);
			$this->assertSame($chosen, $m[1], $stored);
		}

		$r = new Combo;
		$r->ListType = 2; $r->ListItem = $r->ListData = ['x', 'y']; $r->SelectName = 'pick'; $r->SelectedData = 'y'; $r->Render();
		$this->assertSame(2, substr_count($r->HTML, 'type="radio" name="pick"'));
		$this->assertStringContainsString('value="y" checked', $r->HTML);
	}

	public function testDataComboFromQuery() {
		$d = new DataCombo;
		$d->Query = 'SELECT id, name FROM fruits ORDER BY id';
		$d->SelectName = 'fruit';
		$d->SelectedData = '2';
		$d->Render();
		$this->assertStringContainsString('<option value="2" selected>Pear &lt;b&gt;&amp;&lt;/b&gt; &quot;Quince&quot;</option>', $d->HTML);
		$this->assertSame('Pear &lt;b&gt;&amp;&lt;/b&gt; &quot;Quince&quot;', $d->MatchText);

		$d->ListType = 2; $d->SelectedData = '3'; $d->Render();
		$this->assertSame(3, substr_count($d->HTML, 'type="radio" name="fruit"'));
		$this->assertSame('Plum', $d->MatchText);

		$d->Query = 'SELECT broken FROM nowhere'; $d->Render();
		$this->assertSame('', $d->MatchText, 'a failing query gives an empty list');
	}

	public function testDateComboIdsNamesAndReadBack() {
		$c = new DateCombo;
		$c->DateFormat = 'dmy'; $c->MinYear = 2000; $c->MaxYear = 2010; $c->DefaultDate = '1999-12-31'; $c->NamePrefix = 'born';
		$html = $c->GetHTML();
		foreach(['name="bornDay" id="born-dd"', 'name="bornMonth" id="born-mm"', 'name="bornYear" id="born"',
			'class="btn btn-default fd-date-clearer" data-for="born"', '<option value="1999" selected>'] as $s)
			$this->assertStringContainsString($s, $html);
		$this->assertLessThan(strpos($html, 'born-mm'), strpos($html, 'born-dd'), 'day before month in dmy');
		$this->assertSame('31/12/1999', $c->GetHTML(true));

		$c->DefaultDate = '';
		$this->assertSame('', $c->GetHTML(true));
		$this->assertSame(3, substr_count($c->GetHTML(), '<option value="" selected></option>'), 'empty while unset');
		$this->assertStringContainsString('data-stored=""', $c->GetHTML());

		// a stored value that is no date is shown as stored, and named on the drop-downs for the form's note
		foreach(['0000-00-00', '2024-02-30'] as $stored) {
			$c->DefaultDate = $stored;
			$this->assertSame($stored, $c->GetHTML(true));
			$this->assertStringContainsString('id="born-date-combo" data-stored="' . $stored . '"', $c->GetHTML());
			$this->assertSame(3, substr_count($c->GetHTML(), '<option value="" selected></option>'));
		}

		$_REQUEST = ['bornDay' => '31', 'bornMonth' => '12', 'bornYear' => '1999'];
		$this->assertSame('1999-12-31', Request::dateComponents('born'));
	}
}
