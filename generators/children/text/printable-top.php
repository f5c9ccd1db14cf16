		<div class="page-header"><h1>
			<?php if(!empty($config['table-icon'])) { ?><img src="<?php echo html_attr($config['table-icon']); ?>"><?php } ?>
			<?php echo $config['tab-label']; ?>
		</h1></div>
