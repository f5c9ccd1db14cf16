		<div class="xs-center-block">
			<?php if(!empty($config['display-add-new'])) { ?>
				<?php if($msie) { ?>
					<?php echo HtmlTemplate::render('<a href="<%%HREF%%>" target="_viewchild" class="btn btn-success hspacer-sm vspacer-md"><i class="glyphicon glyphicon-plus-sign"></i> <%%LABEL%%></a>', ['HREF' => $parameters['ChildTable'] . '_view.php?' . http_build_query(['filterer_' . $parameters['ChildLookupField'] => $parameters['SelectedID'], 'addNew_x' => 1]), 'LABEL' => $Translation['Add New']]); ?>
				<?php } else { ?>
					<?php echo HtmlTemplate::render('<a href="#" onclick="{{TABLE}}GetChildrenRecordsList({ Verb: \'new\' }); return false;" class="btn btn-success hspacer-sm vspacer-md"><i class="glyphicon glyphicon-plus-sign"></i> <%%LABEL%%></a>', ['LABEL' => $Translation['Add New']]); ?>
				<?php } ?>
			<?php } ?>
			<?php if(!empty($config['display-refresh'])) { ?>
				<a href="#" onclick="{{TABLE}}GetChildrenRecordsList({ Verb: 'reload' }); return false;" class="btn btn-default hspacer-sm vspacer-md"><i class="glyphicon glyphicon-refresh"></i></a>
			<?php } ?>
		</div>
