<?php
	/**
	 * Get the list of themes installed in the application
	 *
	 * @return array  list of theme names
	 */
	function getThemesList() {
		static $themes = null;
		if($themes !== null) return $themes;

		$themes = [];
		$themesDir = __DIR__ . '/../resources/initializr/css';
		if(!is_dir($themesDir)) return $themes;

		$files = glob("{$themesDir}/*.css");
		if(!$files) return $themes;

		sort($files);
		foreach($files as $file) {
			// a file smaller than 100KB is not a Bootstrap theme
			if(filesize($file) < 100 * 1024) continue;
			$themes[] = basename($file, '.css');
		}

		return $themes;
	}

	/**
	 * Get the theme of the current user
	 *
	 * @return string  theme name
	 */
	function getUserTheme() {
		if(NO_THEME_SELECTION || defined('DRAVONA_SETUP')) return DEFAULT_THEME;

		$theme = getUserData('theme');
		if(!empty($theme)) return $theme;

		return DEFAULT_THEME;
	}

	/**
	 * Get the compact mode class of the current user
	 *
	 * @return string  'theme-compact' or an empty string
	 */
	function getUserThemeCompact() {
		if(NO_THEME_SELECTION || defined('DRAVONA_SETUP')) return THEME_COMPACT ? 'theme-compact' : '';

		$compact = getUserData('themeCompact');
		if($compact === null) return THEME_COMPACT ? 'theme-compact' : '';

		return $compact ? 'theme-compact' : '';
	}

