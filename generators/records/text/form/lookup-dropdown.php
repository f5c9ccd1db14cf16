		function {{FIELD}}_reload__RAND__({{FILTERER_PARAMS}}) {
		<?php if($fieldsAreEditable) { ?>

			// each reload is a round of its own: an answer to an earlier round is not applied
			var {{FIELD}}Container = $j("#{{FIELD}}-container__RAND__");
			{{FIELD}}Container.data('lookup-round', ({{FIELD}}Container.data('lookup-round') || 0) + 1);
			{{FIELD}}Container.select2({
				/* initial default value */
				initSelection: function(e, c) {
					// the answer may come after the member has opened the list or chosen, or after a
					// later reload has set the drop-down up again: then the choice or the later
					// reload stands, and an open list stays open
					var asked = Dravona.current_{{FIELD}}__RAND__.value, round = e.data('lookup-round');
					$j.ajax({
						url: 'ajax_combo.php',
						dataType: 'json',
						// {{INITIAL_DATA}}
						success: function(resp) {
							if(e.data('lookup-round') !== round || String(Dravona.current_{{FIELD}}__RAND__.value) !== String(asked)) return;
							// a key that the filter no longer allows comes back empty: it shows as no value, not as the answer's text
							var shown = (resp.results[0].id === '' ? '' : resp.results[0].text);
							var selected = { id: resp.results[0].id, text: shown };
							if(e.select2('opened') === true) e.select2('data', selected); else c(selected);
							$j('[name="{{FIELD}}"]').val(resp.results[0].id);
							// a key that the filter no longer allows comes back empty: the lookup's state follows
							Dravona.current_{{FIELD}}__RAND__.value = resp.results[0].id;
							Dravona.current_{{FIELD}}__RAND__.text = (resp.results[0].id === '' ? '' : resp.results[0].text);
							$j('[id={{FIELD}}-container-readonly__RAND__]').html('<span class="match-text" id="{{FIELD}}-match-text">' + shown + '</span>');
							if(resp.results[0].id == '<?php echo empty_lookup_value; ?>') { $j('.btn[id={{PARENT_TABLE}}_view_parent]').hide(); } else { $j('.btn[id={{PARENT_TABLE}}_view_parent]').show(); }
							// {{CLEAR_DEPENDENTS}}

							// {{DEPENDENTS}}

							if(typeof({{FIELD}}_update_autofills__RAND__) == 'function') {{FIELD}}_update_autofills__RAND__();
						}
					});
				},
				width: '100%',
				formatNoMatches: function(term) { return <?php echo json_encode($Translation['No matches found!'], JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP); ?>; },
				minimumResultsForSearch: 5,
				loadMorePadding: 200,
				ajax: {
					url: 'ajax_combo.php',
					dataType: 'json',
					cache: true,
					data: function(term, page) { return { {{FILTERER_PAIRS}}s: term, p: page, t: '{{TABLE}}', f: '{{FIELD}}' }; },
					results: function(resp, page) { return resp; }
				},
				escapeMarkup: function(str) { return str; }
			// every reload sets the drop-down up again on the same element: one change handler, not one per reload
			}).off('change.lookup').on('change.lookup', function(e) {
				Dravona.current_{{FIELD}}__RAND__.value = e.added.id;
				Dravona.current_{{FIELD}}__RAND__.text = e.added.text;
				$j('[name="{{FIELD}}"]').val(e.added.id);
				$j(this).parents('.form-group')
					.find('.btn[id={{PARENT_TABLE}}_view_parent]')
					.toggleClass('hidden', e.added.id == '<?php echo empty_lookup_value; ?>');

				// {{DEPENDENTS}}

				if(typeof({{FIELD}}_update_autofills__RAND__) == 'function') {{FIELD}}_update_autofills__RAND__();
			});
			// Enter in the search takes the highlighted match, never the empty choice above it
			if(typeof(Dravona.lookupSearch) == 'function') Dravona.lookupSearch({{FIELD}}Container, '<?php echo empty_lookup_value; ?>');

			if(!$j("#{{FIELD}}-container__RAND__").length) {
				$j.ajax({
					url: 'ajax_combo.php',
					dataType: 'json',
					data: { id: Dravona.current_{{FIELD}}__RAND__.value, t: '{{TABLE}}', f: '{{FIELD}}' },
					success: function(resp) {
						$j('[name="{{FIELD}}"]').val(resp.results[0].id);
						$j('[id={{FIELD}}-container-readonly__RAND__]').html('<span class="match-text" id="{{FIELD}}-match-text">' + resp.results[0].text + '</span>');
						if(resp.results[0].id == '<?php echo empty_lookup_value; ?>') { $j('.btn[id={{PARENT_TABLE}}_view_parent]').hide(); } else { $j('.btn[id={{PARENT_TABLE}}_view_parent]').show(); }

						if(typeof({{FIELD}}_update_autofills__RAND__) == 'function') {{FIELD}}_update_autofills__RAND__();
					}
				});
			}

		<?php } else { ?>

			$j.ajax({
				url: 'ajax_combo.php',
				dataType: 'json',
				data: { id: Dravona.current_{{FIELD}}__RAND__.value, t: '{{TABLE}}', f: '{{FIELD}}' },
				success: function(resp) {
					$j('[id={{FIELD}}-container__RAND__], [id={{FIELD}}-container-readonly__RAND__]').html('<span class="match-text" id="{{FIELD}}-match-text">' + resp.results[0].text + '</span>');
					if(resp.results[0].id == '<?php echo empty_lookup_value; ?>') { $j('.btn[id={{PARENT_TABLE}}_view_parent]').hide(); } else { $j('.btn[id={{PARENT_TABLE}}_view_parent]').show(); }

					if(typeof({{FIELD}}_update_autofills__RAND__) == 'function') {{FIELD}}_update_autofills__RAND__();
				}
			});
		<?php } ?>

		}
