			case 'new':
				var parentId = $j('input[name=SelectedID]').val();
				modal_window({
					// a new child, once saved, is shown in the parent's panel: its modal closes whatever the auto-close choice
					url: param.ChildTable + '_view.php?filterer_' + param.ChildLookupField + '=' + encodeURIComponent(parentId) + '&addNew_x=1&Embedded=1&AutoClose=1',
					size: 'full',
					title: <?php echo json_utf8($config['tab-label'] . ': ' . $Translation['Add New'], $jsonFlags); ?>,
					beforeClose: Dravona.confirmBeforeClosingModal,
					close: function() {
						var lastAddedKey = param.ChildTable + '_last_added_id';
						$j(window).trigger('child-modal-closed', {
							parentTable: $j('.detail_view').attr('data-table'),
							parentId: param.SelectedID,
							childTable: param.ChildTable,
							childId: Dravona.localStorage.getItem(lastAddedKey)
						});
						Dravona.localStorage.removeItem(lastAddedKey);
						{{TABLE}}GetChildrenRecordsList({ Verb: 'reload' });
						if(Dravona.calculatedFields) Dravona.calculatedFields.init();
						Dravona.scrollTo('children-tabs');
					}
				});
				break;
			case 'open':
				modal_window({
					url: param.ChildTable + '_view.php?Embedded=1&SelectedID=' + encodeURIComponent(command.ChildID) + (param.AutoClose ? '&AutoClose=1' : ''),
					size: 'full',
					title: <?php echo json_utf8($config['tab-label'], $jsonFlags); ?>,
					beforeClose: Dravona.confirmBeforeClosingModal,
					close: function() {
						$j(window).trigger('child-modal-closed', {
							parentTable: $j('.detail_view').attr('data-table'),
							parentId: param.SelectedID,
							childTable: param.ChildTable,
							childId: command.ChildID
						});
						{{TABLE}}GetChildrenRecordsList({ Verb: 'reload' });
						if(Dravona.calculatedFields) Dravona.calculatedFields.init();
						Dravona.scrollTo('children-tabs');
					}
				});
				break;
