<?php
/**
 * Side navigation: the tables the user may open, grouped as on the home
 * page, shown when the member chose the vertical menu ("navMenu").
 *
 * On a wide screen it stands beside the page's content (the style sheet
 * floats it left of `.main-content`); on a phone it is folded away behind
 * the `.btn-toggle-vertical-nav` button at the screen's edge. Each table
 * group is a panel whose heading folds its list of tables.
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

		global $Translation;
		$menuTitle = is_array($Translation ?? null) && isset($Translation['toggle navigation']) ? $Translation['toggle navigation'] : 'Toggle navigation';
		$current = isset($_SERVER['SCRIPT_NAME']) ? basename($_SERVER['SCRIPT_NAME']) : '';
		$prefix = defined('PREPEND_PATH') ? PREPEND_PATH : '';

		$html = '<nav id="vertical-nav" class="vertical-nav collapse hidden-print" aria-label="' . self::h($menuTitle) . '">';
		$html .= '<div class="panel-group" id="vertical-nav-groups">';
		$n = 0;
		foreach($groups as $group => $list) {
			$id = 'vertical-nav-group-' . (++$n);
			$html .= '<div class="panel panel-default">';
			if(count($groups) > 1) {
				$html .= '<div class="panel-heading"><h4 class="panel-title">'
					. '<a data-toggle="collapse" href="#' . $id . '" aria-expanded="true" aria-controls="' . $id . '">'
					. self::h($group) . ' <i class="indicator glyphicon glyphicon-chevron-down"></i></a></h4></div>';
			}
			$html .= '<div id="' . $id . '" class="panel-collapse collapse in"><div class="list-group">';
			foreach($list as $tn => $t) {
				$page = $tn . '_view.php';
				$active = ($page === $current) ? ' class="active" aria-current="page"' : '';
				$icon = !empty($t[2]) ? '<img src="' . self::h($prefix . $t[2]) . '" alt=""> ' : '';
				$html .= '<div class="list-group-item vertical-nav-link"><a href="' . self::h($prefix . $page) . "\"{$active}>" . $icon . self::h(strip_tags($t[0])) . '</a></div>';
			}
			$html .= '</div></div></div>';
		}
		$html .= '</div></nav>';
		// after the menu, so that the style sheet can move it along when the menu unfolds
		$html .= '<button type="button" class="btn btn-default btn-toggle-vertical-nav hidden-print" data-toggle="collapse" data-target="#vertical-nav" aria-controls="vertical-nav" aria-expanded="false" title="' . self::h($menuTitle) . '">'
			. '<span class="glyphicon glyphicon-menu-hamburger"></span><span class="sr-only">' . self::h($menuTitle) . '</span></button>';
		return $html;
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
