		<?php echo HtmlTemplate::render('<div class="page-header"><h1>' . (empty($config['table-icon']) ? '' : '<img src="<%%ICON%%>"> ') . '<%%LABEL%%></h1></div>', [
			'ICON' => isset($config['table-icon']) ? (string) $config['table-icon'] : '',
			'LABEL' => $panelTitle,
		]); ?>
