<?php
	/**
	 * Get the list of languages installed in the application
	 *
	 * @return array  language code => language name, sorted by name
	 */
	function getLanguagesList() {
		static $languages = null;
		if($languages !== null) return $languages;

		$languages = ['en' => 'English'];

		$langDir = APP_DIR . '/language';
		if(!is_dir($langDir)) return $languages;

		$entries = @scandir($langDir);
		if(!$entries) return $languages;

		foreach($entries as $entry) {
			if(substr($entry, 0, 1) == '.') continue;
			if(!preg_match('/^[a-z]{2}$/i', $entry)) continue;

			$langFile = "{$langDir}/{$entry}/language.php";
			if(!is_file($langFile)) continue;

			// read the pack into a local table, leaving the global one untouched
			$languages[$entry] = (function($langFile, $entry) {
				$Translation = [];
				include($langFile);
				return empty($Translation['language']) ? $entry : $Translation['language'];
			})($langFile, $entry);
		}

		asort($languages, SORT_NATURAL | SORT_FLAG_CASE);

		return $languages;
	}

	/**
	 * Get or set the language of the current user
	 *
	 * @param string|null $languageCode  two-letter code to store as the user's language (optional)
	 * @return string  the user's language code, or the default language if none is stored
	 */
	function userLanguage($languageCode = null) {
		if(defined('DRAVONA_SETUP')) return DEFAULT_LANGUAGE;

		if($languageCode !== null && strlen($languageCode) == 2)
			setUserData('language', $languageCode);

		$lang = getUserData('language');
		return empty($lang) ? DEFAULT_LANGUAGE : $lang;
	}

	/**
	 * Get the path of the language file of the current user
	 * falls back to the default language's file if the user's file is missing or no user is signed in,
	 * then to English
	 *
	 * @return string  absolute path of the language file
	 */
	function userLanguageFile() {
		$languageCode = userLanguage();
		if($languageCode == 'en') return APP_DIR . '/defaultLang.php';

		$langFile = APP_DIR . "/language/{$languageCode}/language.php";
		if(!is_file($langFile)) $langFile = APP_DIR . '/language/' . DEFAULT_LANGUAGE . '/language.php';
		if(!is_file($langFile)) $langFile = APP_DIR . '/defaultLang.php';

		return $langFile;
	}

	/**
	 * Get the last modified time of the language file of the current user
	 * falls back to the default language's file if the user's file is missing or no user is signed in,
	 * then to English
	 *
	 * @return int  Unix timestamp
	 */
	function userLanguageLastModified() {
		return filemtime(userLanguageFile());
	}

	/**
	 * Load the language of the current user into the global $Translation
	 * texts missing in the user's language fall back to English; without a signed-in user,
	 * the default language set in definitions.php is loaded
	 *
	 * @return string  name of the loaded language
	 */
	function loadLanguage() {
		global $Translation;
		static $TranslationEn = null;

		if($TranslationEn === null) {
			$TranslationEn = (function() {
				$TranslationEn = [];
				include(APP_DIR . '/defaultLang.php');
				// texts of the application beside the catalogue of defaultLang.php
				$TranslationEn += ['recordAccessDenied' => "Sorry! You may not see this record. Please contact the admin if you need it."];
				return $TranslationEn;
			})();
		}

		$langFile = userLanguageFile();
		if(realpath($langFile) != realpath(APP_DIR . '/defaultLang.php')) include_once($langFile);

		$Translation = array_merge($TranslationEn, is_array($Translation) ? $Translation : []);

		return $Translation['language'] ?? '';
	}

	/**
	 * Check if the current user's language is right-to-left
	 *
	 * @param string $returnIfRtl  value to return if the language is right-to-left (optional)
	 * @param string $returnIfLtr  value to return if the language is left-to-right (optional)
	 * @return bool|string  true/false when called without arguments, else one of the given values
	 *
	 * Examples:
	 *   rtl() returns true for a right-to-left language, false otherwise
	 *   rtl('rtl-class', 'ltr-class') returns 'rtl-class' or 'ltr-class'
	 *   rtl('rtl-class') returns 'rtl-class' or an empty string
	 *   rtl('', 'ltr-class') returns an empty string or 'ltr-class'
	 */
	function rtl($returnIfRtl = '', $returnIfLtr = '') {
		$rtlLangs = ['ar', 'he', 'fa', 'ur', 'ps'];
		$lang = userLanguage();

		if(in_array($lang, $rtlLangs)) {
			if($returnIfRtl === '' && $returnIfLtr === '') return true;
			return $returnIfRtl;
		}

		if($returnIfRtl === '' && $returnIfLtr === '') return false;
		return $returnIfLtr;
	}
