						<?php if(!empty($config['open-detail-view-on-click'])) { ?>
							<?php if($msie) { ?>
								<td class="text-center view-on-click"><a class="h6" href="<?php echo $parameters['ChildTable']; ?>_view.php?SelectedID=<?php echo urlencode($record[$config['child-primary-key-index']]); ?>" target="_viewchild"><i class="glyphicon glyphicon-new-window hspacer-md"></i></a></td>
							<?php } else { ?>
								<td class="text-center view-on-click"><a class="h6" href="#" onclick="{{TABLE}}GetChildrenRecordsList({ Verb: 'open', ChildID: <?php echo html_attr(json_utf8((string) $record[$config['child-primary-key-index']], $jsonFlags)); ?> }); return false;"><i class="glyphicon glyphicon-new-window hspacer-md"></i></a></td>
							<?php } ?>
						<?php } ?>
