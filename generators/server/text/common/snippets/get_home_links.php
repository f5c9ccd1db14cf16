<?php
	function get_home_links($homeLinks, $default_classes, $tgroup = '') {
		if(!is_array($homeLinks) || !count($homeLinks)) return '';

		$memberInfo = getMemberInfo();
		$isAdmin = (getLoggedAdmin() !== false);
		$memberGroup = isset($memberInfo['group']) ? $memberInfo['group'] : null;

		$html = '';
		foreach($homeLinks as $link) {
			if(!isset($link['url']) || !isset($link['title'])) continue;
			$linkGroup = isset($link['table_group']) ? $link['table_group'] : '';
			if($tgroup != '*' && $tgroup != $linkGroup) continue;

			/* fall-back classes */
			if(empty($link['grid_column_classes'])) $link['grid_column_classes'] = $default_classes['grid_column'];
			if(empty($link['panel_classes'])) $link['panel_classes'] = $default_classes['panel'];
			if(empty($link['link_classes'])) $link['link_classes'] = $default_classes['link'];

			$groups = isset($link['groups']) ? $link['groups'] : null;
			$visible = $isAdmin || (is_array($groups) && ((isset($memberGroup) && in_array($memberGroup, $groups)) || in_array('*', $groups)));
			if(!$visible) continue;

			/* the owner writes a link's title and description as HTML; its tooltip is the description's text */
			$description = isset($link['description']) ? $link['description'] : '';
			$html .= HtmlTemplate::render(<<<'HTML'
			<div class="col-xs-12 <%%COLUMN%%>">
				<div class="panel <%%PANEL%%>">
					<div class="panel-body">
						<a class="btn btn-block btn-lg <%%LINK_CLASS%%>" title="<%%TOOLTIP%%>" href="<%%URL%%>"><%%ICON%%><strong><%%TITLE%%></strong></a>
						<div class="panel-body-description"><%%DESCRIPTION%%></div>
					</div>
				</div>
			</div>

HTML, [
				'COLUMN' => $link['grid_column_classes'],
				'PANEL' => $link['panel_classes'],
				'LINK_CLASS' => $link['link_classes'],
				'TOOLTIP' => Charset::decodeEntities(strip_tags($description)),
				// the owner's own addresses (hooks/links-home.php), whatever their scheme
				'URL' => SafeHtml::from('', $link['url']),
				'ICON' => (!empty($link['icon']) ? SafeHtml::from(HtmlTemplate::render('<img src="<%%SRC%%>">', ['SRC' => SafeHtml::from('', $link['icon'])])) : SafeHtml::none()),
				'TITLE' => SafeHtml::from($link['title']),
				'DESCRIPTION' => SafeHtml::from($description),
			]);
		}

		return $html;
	}
