		<div class="xs-center-block">
			<?php if(!empty($config['display-add-new'])) { ?>
				<?php if($msie) { ?>
					<a href="<?php echo $parameters['ChildTable']; ?>_view.php?filterer_<?php echo $parameters['ChildLookupField']; ?>=<?php echo urlencode($parameters['SelectedID']); ?>&addNew_x=1" target="_viewchild" class="btn btn-success hspacer-sm vspacer-md"><i class="glyphicon glyphicon-plus-sign"></i> <?php echo html_attr($Translation['Add New']); ?></a>
				<?php } else { ?>
					<a href="#" onclick="{{TABLE}}GetChildrenRecordsList({ Verb: 'new' }); return false;" class="btn btn-success hspacer-sm vspacer-md"><i class="glyphicon glyphicon-plus-sign"></i> <?php echo html_attr($Translation['Add New']); ?></a>
				<?php } ?>
			<?php } ?>
			<?php if(!empty($config['display-refresh'])) { ?>
				<a href="#" onclick="{{TABLE}}GetChildrenRecordsList({ Verb: 'reload' }); return false;" class="btn btn-default hspacer-sm vspacer-md"><i class="glyphicon glyphicon-refresh"></i></a>
			<?php } ?>
		</div>
