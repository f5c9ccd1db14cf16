<?php
	function get_home_links($homeLinks, $default_classes, $tgroup = '') {
		if(!is_array($homeLinks) || !count($homeLinks)) return '';

		$memberInfo = getMemberInfo();
		$isAdmin = (getLoggedAdmin() !== false);
		$memberGroup = isset($memberInfo['group']) ? $memberInfo['group'] : null;

		ob_start();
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

			$description = isset($link['description']) ? $link['description'] : '';
			/* a title attribute without tags, keeping character references as they are */
			$title = preg_replace('/&amp;(#[0-9]+|[a-z]+);/i', '&$1;', html_attr(strip_tags($description)));
			?>
			<div class="col-xs-12 <?php echo $link['grid_column_classes']; ?>">
				<div class="panel <?php echo $link['panel_classes']; ?>">
					<div class="panel-body">
						<a class="btn btn-block btn-lg <?php echo $link['link_classes']; ?>" title="<?php echo $title; ?>" href="<?php echo $link['url']; ?>"><?php echo (!empty($link['icon']) ? '<img src="' . $link['icon'] . '">' : ''); ?><strong><?php echo $link['title']; ?></strong></a>
						<div class="panel-body-description"><?php echo $description; ?></div>
					</div>
				</div>
			</div>
			<?php
		}

		return ob_get_clean();
	}
