		function {{FIELD}}_reload__RAND__({{FILTERER_PARAMS}}) {
			$j.ajax({
				url: 'ajax_combo.php',
				data: {
					t: '{{TABLE}}',
					f: '{{FIELD}}',
					id: Dravona.current_{{FIELD}}__RAND__.value,
					text: Dravona.current_{{FIELD}}__RAND__.text,
					// {{FILTERER_PAIRS}}
					o: <?php echo ($fieldsAreEditable ? '1' : '0'); ?>

				},
				success: function(html) {
					$j('#{{FIELD}}-container__RAND__').html(html).find('input[name={{FIELD}}]').on('change', function() { {{FIELD}}_changed__RAND__(); });
				},
				complete: function() { {{FIELD}}_changed__RAND__() },
			});
		}

		function {{FIELD}}_changed__RAND__() {
			var before = String(Dravona.current_{{FIELD}}__RAND__.value);
			if($j("input[name={{FIELD}}]").length) {
				if($j("input[name={{FIELD}}]:checked").length) {
					Dravona.current_{{FIELD}}__RAND__.value = $j("input[name={{FIELD}}]:checked").val();
					Dravona.current_{{FIELD}}__RAND__.text = "";
				} else {
					Dravona.current_{{FIELD}}__RAND__.value = "";
					Dravona.current_{{FIELD}}__RAND__.text = "";
				}
				// {{CLEAR_DEPENDENTS}}
				// {{DEPENDENTS}}
				Dravona.hideViewParentLinks();
			}

			if(typeof({{FIELD}}_update_autofills__RAND__) == 'function') {{FIELD}}_update_autofills__RAND__();
		}
