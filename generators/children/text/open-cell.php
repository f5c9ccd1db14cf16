						<?php if(!empty($config['open-detail-view-on-click'])) { ?>
							<?php if($msie) { ?>
								<?php echo HtmlTemplate::render('<td class="text-center view-on-click"><a class="h6" href="<%%HREF%%>" target="_viewchild"><i class="glyphicon glyphicon-new-window hspacer-md"></i></a></td>', ['HREF' => $parameters['ChildTable'] . '_view.php?SelectedID=' . urlencode($record[$config['child-primary-key-index']])]); ?>
							<?php } else { ?>
								<?php echo HtmlTemplate::render('<td class="text-center view-on-click"><a class="h6" href="#" onclick="{{TABLE}}GetChildrenRecordsList({ Verb: \'open\', ChildID: <%%ID%%> }); return false;"><i class="glyphicon glyphicon-new-window hspacer-md"></i></a></td>', ['ID' => SafeHtml::json((string) $record[$config['child-primary-key-index']])]); ?>
							<?php } ?>
						<?php } ?>
