<?php
	function NavMenus($options = []) {
		if(!defined('PREPEND_PATH')) define('PREPEND_PATH', '');
		global $navLinks, $Translation;

		$menu = '';

		/* the menus: one per table group */
		/* group names and table captions are text; the menus' names below are HTML */
		$table_group_name = array_keys(get_table_groups());
		$menu_name = array_map('html_value', $table_group_name);
		if(!count($table_group_name) || (count($table_group_name) == 1 && $table_group_name[0] == 'None')) {
			$table_group_name = [$Translation['select a table']];
			$menu_name = $table_group_name;
		}
		$menu_index = array_flip($table_group_name);
		$menu_items = array_fill(0, count($table_group_name), '');

		$t = time();
		$arrTables = getTableList();
		$hiddenInNavMenu = tablesHiddenInNavMenu();
		$filterFirst = tablesToFilterBeforeTV();
		if(is_array($arrTables)) {
			foreach($arrTables as $tn => $tc) {
				$searchResult = array_search($tn, $hiddenInNavMenu);
				if($searchResult !== false && $searchResult !== null) continue;

				$tgi = isset($menu_index[$tc[3]]) ? $menu_index[$tc[3]] : 0;
				$searchResult = array_search($tn, $filterFirst);
				$filter = ($searchResult !== false && $searchResult !== null) ? '&Filter_x=1' : '';
				$icon = PREPEND_PATH . ($tc[2] ? $tc[2] : 'blank.gif');
				$menu_items[$tgi] .= '<li><a href="' . PREPEND_PATH . $tn . '_view.php?t=' . $t . $filter . '"><img src="' . $icon . '" height="32"> ' . html_value($tc[0]) . '</a></li>';
			}
		}

		/* custom links of hooks/links-navmenu.php */
		if(is_array($navLinks)) {
			$memberInfo = getMemberInfo();
			$isAdmin = (getLoggedAdmin() !== false);
			$links_added = [];
			foreach($navLinks as $link) {
				if(!isset($link['url']) || !isset($link['title'])) continue;

				$groups = isset($link['groups']) ? $link['groups'] : [];
				$memberGroup = isset($memberInfo['group']) ? $memberInfo['group'] : null;
				$visible = $isAdmin
					|| $groups === '*'
					|| (is_array($groups) && ((isset($memberGroup) && in_array($memberGroup, $groups)) || in_array('*', $groups)));
				if(!$visible) continue;

				$menu_i = isset($link['table_group']) ? intval($link['table_group']) : 0;
				/* a link for a menu that does not exist goes to the first menu */
				if($menu_i < 0 || $menu_i >= count($menu_items)) $menu_i = 0;

				if(empty($links_added[$menu_i])) $menu_items[$menu_i] .= '<li class="divider"></li>';
				$links_added[$menu_i] = true;

				$url = $link['url'];
				if(!preg_match('/^(http|\/\/)/i', $url)) $url = PREPEND_PATH . $url;
				$icon = PREPEND_PATH . 'blank.gif';
				if(!empty($link['icon'])) {
					$icon = $link['icon'];
					if(!preg_match('/^(http|\/\/)/i', $icon)) $icon = PREPEND_PATH . $icon;
				}
				$menu_items[$menu_i] .= '<li><a href="' . $url . '"><img src="' . $icon . '" height="32"> ' . $link['title'] . '</a></li>';
			}
		}

		for($i = 0; $i < count($table_group_name); $i++) {
			$menu .= "<li class=\"dropdown\">\n";
			$menu .= "<a href=\"#\" class=\"dropdown-toggle\" data-toggle=\"dropdown\">{$menu_name[$i]} <b class=\"caret\"></b></a>\n";
			$menu .= "<ul class=\"dropdown-menu\" role=\"menu\">{$menu_items[$i]}</ul>\n";
			$menu .= "</li>\n";
		}

		return $menu;
	}
