			const autoCloseTables = <%%AUTO_CLOSE_PARENT_TABLES%%>;

			if(true /* !embedded_mode */) {
				$j('.add_new_parent').click(function() {
					var fieldId = $j(this).prevAll('input:hidden').eq(0).attr('id');
					var pt = $j(this).attr('id').replace(/_add_new$/, '');
					var autoCloseParam = (autoCloseTables.indexOf(pt) > -1 ? '&AutoClose=1' : '');

					modal_window({
						url: `${pt}_view.php?addNew_x=1&Embedded=1${autoCloseParam}`,
						beforeClose: Dravona.confirmBeforeClosingModal,
						close: function() {
							$j(`#${fieldId}-container`).select2('focus').select2('focus');

							var lastAddedKey = `${pt}_last_added_id`;
							var lastAddedId = Dravona.localStorage.getItem(lastAddedKey);
							if(!lastAddedId) return;
							Dravona.localStorage.removeItem(lastAddedKey);

							Dravona.lookupText({
								id: lastAddedId,
								table: Dravona.currentTableName(),
								field: fieldId,
								callback: function(data) {
									$j(`#${fieldId}-container`).select2('data', data, true);
								}
							});
						},
						size: 'full',
						title: $j(this).attr('title')
					});
				});
			}

			Dravona.hideViewParentLinks();

			$j('form').on('click', '.view_parent', function() {
				var pt = $j(this).attr('id').replace(/_view_parent$/, '');
				var fieldId = $j(this).prevAll('input:hidden').eq(0).attr('id');
				var autoCloseParam = (autoCloseTables.indexOf(pt) > -1 ? '&AutoClose=1' : '');
				var parent_id = '{empty_value}';

				if($j(this).prevAll('input:hidden').length) {
					parent_id = $j(this).prevAll('input:hidden').eq(0).val();
				} else if($j(this).prevAll().find('input[type=radio]').length) {
					parent_id = $j(this).prevAll().find('input[type=radio]').filter(':checked').eq(0).val();
				} else {
					parent_id = $j(this).prevAll().children('input:hidden').eq(0).val();
				}

				if(parent_id == '{empty_value}' || parent_id === undefined || parent_id === '') return;

				var parent_link = $j(this).closest('.form-group').find('label').data('parent_link');
				switch(parent_link) {
					case 'view_parent_hidden':
						break;
					case 'view_parent_modal':
						modal_window({
							url: `${pt}_view.php?Embedded=1&SelectedID=${encodeURIComponent(parent_id)}${autoCloseParam}`,
							beforeClose: Dravona.confirmBeforeClosingModal,
							close: function() {
								$j(`#${fieldId}-container`).select2('focus').select2('focus');
								Dravona.lookupText({
									id: parent_id,
									table: Dravona.currentTableName(),
									field: fieldId,
									cache: false,
									callback: function(data) {
										$j(`#${fieldId}-container`).select2('data', data, true);
										if(typeof(window[`${fieldId}_update_autofills`]) == 'function') window[`${fieldId}_update_autofills`]();
									}
								});
							},
							size: 'full',
							title: $j(this).attr('title')
						});
						break;
					case 'view_parent_same_window':
						window.location = `${pt}_view.php?Embedded=${embedded_mode ? '1' : ''}&SelectedID=${encodeURIComponent(parent_id)}`;
						break;
					case 'view_parent_new_window':
						window.open(`${pt}_view.php?SelectedID=${encodeURIComponent(parent_id)}`);
						break;
				}
			});

			{{TABLE}}UniqueFields.forEach(fieldName => enforce_uniqueness('{{TABLE}}', fieldName));

			/* load admin tools for admin user */
			if(!add_new_mode) {
				$j('body').append('<div id="admin-tools-appendix"></div>');
				$j('#admin-tools-appendix').load(
					'ajax_admin_tools.php?table={{TABLE}}&id=<%%URLVALUE({{PK}})%%>',
					function(resp) {
						if(!resp.length) return;
						$j.ajax('ajax_admin_tools.php?action=get_admin_tools_js&table={{TABLE}}&id=<%%URLVALUE({{PK}})%%>');
					}
				);
			}
