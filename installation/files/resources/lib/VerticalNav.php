<?php
/**
 * Side navigation: the tables the user may open, grouped as on the home
 * page, shown when the member chose the vertical menu ("navMenu").
 */
class VerticalNav {
	public static function html() {
		// the setup wizard has no tables to offer yet
		if(defined('DRAVONA_SETUP') || !function_exists('getTableList')) return '';
		// a page shown inside another page's modal window carries no menus
		if(Request::val('Embedded')) return '';
		if(self::menuChoice() !== 'vertical') return '';

		$tables = getTableList();
		if(!is_array($tables) || !count($tables)) return '';

		$groups = [];
		foreach($tables as $tn => $t) {
			$group = isset($t[3]) && $t[3] !== '' ? $t[3] : 'None';
			$groups[$group][$tn] = $t;
		}

		$current = isset($_SERVER['SCRIPT_NAME']) ? basename($_SERVER['SCRIPT_NAME']) : '';
		$prefix = defined('PREPEND_PATH') ? PREPEND_PATH : '';
		$html = '<nav class="vertical-nav hidden-print hidden-xs"><ul class="nav nav-pills nav-stacked">';
		foreach($groups as $group => $list) {
			if(count($groups) > 1) $html .= '<li class="nav-header text-muted"><strong>' . self::h($group) . '</strong></li>';
			foreach($list as $tn => $t) {
				$page = $tn . '_view.php';
				$active = ($page === $current) ? ' class="active"' : '';
				$icon = !empty($t[2]) ? '<img src="' . self::h($prefix . $t[2]) . '" alt=""> ' : '';
				$html .= "<li{$active}><a href=\"" . self::h($prefix . $page) . '">' . $icon . self::h(strip_tags($t[0])) . '</a></li>';
			}
		}
		return $html . '</ul></nav>';
	}

	private static function menuChoice() {
		$choice = function_exists('getUserData') ? getUserData('navMenu') : null;
		if($choice === null || $choice === '') $choice = defined('DEFAULT_NAV_MENU') ? DEFAULT_NAV_MENU : 'horizontal';
		return $choice;
	}

	private static function h($s) {
		return htmlspecialchars((string) $s, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
	}
}
