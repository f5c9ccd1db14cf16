<?php
use PHPUnit\Framework\TestCase;

/*
 * Text in Shift_JIS, GBK and Big5, whose characters may end in an ASCII byte (ソ 0x835C ends in
 * "\", ポ 0x837C in "|", チ 0x8360 in "`"), read character by character: the LIKE escape, the
 * search for a wildcard, the split and trim of an option list, replacements of ASCII characters,
 * and the scans of SQL that tell strings from code. Other character sets are read byte by byte, as
 * before. Each character set in a process of its own (tests/php/fixtures/text-in-charset.php).
 */
final class TwoByteCharactersTest extends TestCase {
	/** [database character set, page encoding, iconv name]: those with ASCII second bytes, then others */
	const CHARSETS = [
		['sjis', 'shift_jis', 'SHIFT_JIS'], ['gbk', 'GBK', 'GBK'], ['big5', 'big5', 'BIG5'],
		['cp1250', 'Windows-1250', 'WINDOWS-1250'], ['utf8mb4', 'UTF-8', 'UTF-8'],
	];

	private function run_in(array $charset, string $text, string $back, string $bar): array {
		$run = proc_open([PHP_BINARY, __DIR__ . '/fixtures/text-in-charset.php', $charset[0], $charset[1]], [['pipe', 'r'], ['pipe', 'w'], ['pipe', 'w']], $pipes);
		fwrite($pipes[0], json_encode(['text' => base64_encode($text), 'back' => base64_encode($back), 'bar' => base64_encode($bar)]));
		fclose($pipes[0]);
		$answer = json_decode(stream_get_contents($pipes[1]), true);
		$errors = stream_get_contents($pipes[2]);
		proc_close($run);
		$this->assertIsArray($answer, "{$charset[0]}: {$errors}");
		$this->assertSame([], $answer['notices'], $charset[0]);
		$decode = function($v) { return is_array($v) ? array_map(function($e) { return is_string($e) ? base64_decode($e) : $e; }, $v) : base64_decode($v); };
		return array_map($decode, $answer['out']);
	}

	public function testTextIsReadByCharacters(): void {
		foreach(self::CHARSETS as $charset) {
			$name = $charset[0];
			// characters ending in "\", "_", "|" and "`" where the character set has them, and the ASCII ones
			$sample = ['sjis' => 'ソダポチ', 'gbk' => '乗沖東癭', 'big5' => '許北四亡'][$name] ?? 'ťžůő';
			$text = iconv('UTF-8', $charset[2], $sample) . 'a\\b|c`d';
			$twoByte = isset(['sjis' => 1, 'gbk' => 1, 'big5' => 1][$name]);
			$own = substr($text, 0, -7);
			if($twoByte) $this->assertMatchesRegularExpression('/[\\\\_|`]/', $own, "{$name}: the sample's characters end in ASCII bytes");
			// the first ends in "\" (ソ 0x835C), the third in "|" (ポ 0x837C)
			$back = iconv('UTF-8', $charset[2], mb_substr($sample, 0, 1));
			$bar = iconv('UTF-8', $charset[2], mb_substr($sample, 2, 1));
			$out = $this->run_in($charset, $text, $back, $bar);

			$this->assertSame("{$text}!%!_!!", $out['like'], $name);
			$this->assertSame("{$text}%_!!", $out['likeWildcards'], $name);
			$this->assertSame([false, true, true], $out['holds'], $name);
			$this->assertSame([$bar, $text, "x{$bar}"], $out['split'], $name);
			$this->assertSame($bar, $out['trimmed'], $name);
			$this->assertSame("{$own}a/b!c'd", $out['replaced'], $name);
			// a value outside the query's strings is quoted: it stays a value
			$this->assertSame("SELECT COUNT(*) FROM t WHERE name = '{$text}' OR name = '{$back}' AND id = '1 OR 1=1'", $out['calc'], $name);
			$this->assertSame("SELECT `id`, '{$back}' FROM t ORDER BY 2", $out['statement'], $name);
		}
	}
}
