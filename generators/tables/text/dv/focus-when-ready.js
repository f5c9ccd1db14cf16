
			if(!$j('.table_view').length || $j('[name=SelectedID]').val().length) {
				Dravona.once({
					condition: function() {
						return $j('.form-group.{{TABLE}}-{{FIELD}}')
							.find('.nicEdit-main, .select2-container, input[type=radio]')
							.length > 0
							// or read-only DV
							|| (!$j('#update').length && !$j('#insert').length);
					},
					action: function() {
						// {{REVEAL}}
						Dravona.focusFormElement('{{TABLE}}', '{{FIELD}}');
					},
					timeout:  5000,
					doActionOnTimeout:  true
				});
			} else {
				// {{REVEAL_AT_ONCE}}
			}
