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

		$panels = '';
		$n = 0;
		foreach($groups as $group => $list) {
			$links = '';
			foreach($list as $tn => $t) {
				$page = $tn . '_view.php';
				$links .= HtmlTemplate::render($page === $current ? self::ACTIVE_LINK : self::LINK, [
					'HREF' => $prefix . $page,
					'ICON' => SafeHtml::from(!empty($t[2]) ? HtmlTemplate::render('<img src="<%%SRC%%>" alt=""> ', ['SRC' => $prefix . $t[2]]) : ''),
					'CAPTION' => $t[0],
				]);
			}
			$id = 'vertical-nav-group-' . (++$n);
			$panels .= HtmlTemplate::render(self::PANEL, [
				'ID' => $id,
				'HEADING' => SafeHtml::from(count($groups) > 1 ? HtmlTemplate::render(self::HEADING, ['ID' => $id, 'GROUP' => $group]) : ''),
				'LINKS' => SafeHtml::from($links),
			]);
		}
		// the toggle after the menu, so that the style sheet can move it along when the menu unfolds
		return HtmlTemplate::render(self::MENU, ['TITLE' => $menuTitle, 'PANELS' => SafeHtml::from($panels)]);
	}

	const MENU = '<nav id="vertical-nav" class="vertical-nav collapse hidden-print" aria-label="<%%TITLE%%>"><div class="panel-group" id="vertical-nav-groups"><%%PANELS%%></div></nav>'
		. '<button type="button" class="btn btn-default btn-toggle-vertical-nav hidden-print" data-toggle="collapse" data-target="#vertical-nav" aria-controls="vertical-nav" aria-expanded="false" title="<%%TITLE%%>">'
		. '<span class="glyphicon glyphicon-menu-hamburger"></span><span class="sr-only"><%%TITLE%%></span></button>';
	const PANEL = '<div class="panel panel-default"><%%HEADING%%><div id="<%%ID%%>" class="panel-collapse collapse in"><div class="list-group"><%%LINKS%%></div></div></div>';
	const HEADING = '<div class="panel-heading"><h4 class="panel-title"><a data-toggle="collapse" href="#<%%ID%%>" aria-expanded="true" aria-controls="<%%ID%%>">'
		. '<%%GROUP%%> <i class="indicator glyphicon glyphicon-chevron-down"></i></a></h4></div>';
	const LINK = '<div class="list-group-item vertical-nav-link"><a href="<%%HREF%%>"><%%ICON%%><%%CAPTION%%></a></div>';
	const ACTIVE_LINK = '<div class="list-group-item vertical-nav-link"><a href="<%%HREF%%>" class="active" aria-current="page"><%%ICON%%><%%CAPTION%%></a></div>';

	private static function menuChoice() {
		$choice = function_exists('getUserData') ? getUserData('navMenu') : null;
		if($choice === null || $choice === '') $choice = defined('DEFAULT_NAV_MENU') ? DEFAULT_NAV_MENU : 'horizontal';
		return $choice;
	}
}
