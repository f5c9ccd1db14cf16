<?php
function {{TABLE}}_form($selectedId = '', $allowUpdate = true, $allowInsert = true, $allowDelete = true, $separateDV = true, $templateDV = '', $templateDVP = '') {
	// function to return an editable form for a table records
	// and fill it with data of record whose ID is $selectedId. If $selectedId
	// is empty, an empty form is shown, with only an 'Add New'
	// button displayed.
	// The steps below each do one part of the form, in this order.

	global $Translation;
	$form = {{TABLE}}_form_state($selectedId);

	if(!$form['allowInsert'] && !$form['hasSelectedId'])
		// no insert permission and no record selected
		// so show access denied error -- except if TVDV: just hide DV
		return $separateDV ? $Translation['tableAccessDenied'] : '';

	// a record the member may not see: the table may well be open to her
	if($form['hasSelectedId'] && !check_record_permission('{{TABLE}}', $selectedId, 'view'))
		return $Translation['recordAccessDenied'] ?? $Translation['tableAccessDenied'];

	$filterers = {{TABLE}}_form_filterers();
	$combos = {{TABLE}}_form_combos();
	$row = $urow = null;
	if($form['hasSelectedId']) {
		if(!($urow = {{TABLE}}_form_record($selectedId, $combos)))
			return error_message($Translation['No records found'], '{{TABLE}}_view.php', false);
		$row = array_map('safe_html', $urow);
	} else {
		{{TABLE}}_form_new_record_combos($combos, $filterers);
	}
	{{TABLE}}_form_combo_controls($combos, $form['rnd1']);
	/* {{#LOOKUP_SCRIPT}} */
	$lookups = {{TABLE}}_form_lookup_script($form, $urow, $filterers);
	/* {{/LOOKUP_SCRIPT}} */
	/* {{^LOOKUP_SCRIPT}} */
	$lookups = '';
	/* {{/LOOKUP_SCRIPT}} */

	// the template's slots, each step adding those it fills: a value is text, escaped for where its
	// slot stands, unless it is markup the form draws itself or a rich text cleaned (SafeHtml)
	$template = {{TABLE}}_form_template($form, $templateDV, $templateDVP, $templateName);
	$slots = {{TABLE}}_form_heading($form);
	$slots += {{TABLE}}_form_buttons($form, $separateDV);
	// set records to read only if user can't insert new records and can't edit current record
	$fieldScript = $form['fieldsAreEditable'] ? {{TABLE}}_form_editable_script() : {{TABLE}}_form_read_only_script();
	$slots += {{TABLE}}_form_fill_combos($combos, $form['fieldsAreEditable']);
	$slots += {{TABLE}}_form_parent_buttons();
	$slots += {{TABLE}}_form_uploads($form, $row);
	if($form['hasSelectedId'])
		$slots += {{TABLE}}_form_record_values($form, $row, $urow);
	else
		$slots += {{TABLE}}_form_new_values($combos);
	$slots += {{TABLE}}_form_auto_close();

	// the application's texts, then every slot at one pass; the template is the owner's to edit: a
	// slot that no step fills (a typing slip, a slot of another version) shows as its own text
	$templateCode = HtmlTemplate::render(parseTemplate($template), $slots, HtmlTemplate::KEEP_UNFILLED, $templateName);
	$templateCode = {{TABLE}}_form_finish($templateCode, $form, $fieldScript, $lookups, $row, $urow);

	// hook: {{TABLE}}_dv
	if(function_exists('{{TABLE}}_dv')) {
		$args = [];
		{{TABLE}}_dv(($form['hasSelectedId'] ? $selectedId : FALSE), getMemberInfo(), $templateCode, $args);
	}

	return $templateCode;
}

// What the member may do with record $selectedId (or, when it is empty, with a new record) and how
// the form shows it: editable, read-only or as a print preview.
function {{TABLE}}_form_state($selectedId) {
	$noSaveAsCopy = {{NO_SAVE_AS_COPY}};
	$hasSelectedId = strlen($selectedId) > 0;

	// mm: get table permissions
	$arrPerm = getTablePermissions('{{TABLE}}');
	$allowInsert = ($arrPerm['insert'] ? true : false);
	$allowUpdate = $hasSelectedId && check_record_permission('{{TABLE}}', $selectedId, 'edit');
	$allowDelete = $hasSelectedId && check_record_permission('{{TABLE}}', $selectedId, 'delete');

	// print preview?
	$dvprint = $hasSelectedId && Request::val('dvprint_x') != '';

	$showSaveNew = !$dvprint && ($allowInsert && !$hasSelectedId);
	$showSaveAsCopy = !$dvprint && ($allowInsert && $hasSelectedId && !$noSaveAsCopy);
	$fieldsAreEditable = !$dvprint && (($allowInsert && !$hasSelectedId) || ($allowUpdate && $hasSelectedId) || $showSaveAsCopy);

	// unique random identifier
	$rnd1 = ($dvprint ? rand(1000000, 9999999) : '');

	return compact('selectedId', 'hasSelectedId', 'arrPerm', 'allowInsert', 'allowUpdate', 'allowDelete', 'dvprint', 'showSaveNew', 'showSaveAsCopy', 'fieldsAreEditable', 'rnd1');
}

// The values of the lookups that the form was opened with (filterer_<field>), and of the lookups
// that filter those, read from the records they name.
function {{TABLE}}_form_filterers() {
	// {{#REQUEST_FILTERERS}}
	$filterer_{{FIELD}} = Request::val('filterer_{{FIELD}}'); if(!is_string($filterer_{{FIELD}})) $filterer_{{FIELD}} = '';
	// {{/REQUEST_FILTERERS}}

	// populate filterers, starting from children to grand-parents
	// {{#FILTERER_CHAIN}}
	if($filterer_{{FIELD}} && !$filterer_{{FILTERER}}) $filterer_{{FILTERER}} = sqlValue('select `{{COLUMN}}` from `{{PARENT}}` where `{{PARENT_KEY}}`=\'' . makeSafe($filterer_{{FIELD}}) . "'");
	// {{/FILTERER_CHAIN}}

	return [{{#REQUEST_FILTERERS}}'{{FIELD}}' => $filterer_{{FIELD}}, {{/REQUEST_FILTERERS}}];
}

// The control objects of the lookups, option lists and dates, by field.
function {{TABLE}}_form_combos() {
	global $Translation;
	$combos = [];
	/* {{#COMBOS}} */
	/* {{#LOOKUP}} */
	// combobox: {{FIELD}}{{#FILTERED}}, filterable by: {{FILTER_BY_TEXT}}{{/FILTERED}}
	$combos['{{FIELD}}'] = new DataCombo;
	/* {{/LOOKUP}} */
	/* {{#OPTIONS}} */
	// combobox: {{FIELD}}
	$combos['{{FIELD}}'] = new Combo;
	$combos['{{FIELD}}']->ListType = {{LIST_TYPE}};
	$combos['{{FIELD}}']->MultipleSeparator = ', ';
	$combos['{{FIELD}}']->ListBoxHeight = 10;
	$combos['{{FIELD}}']->RadiosPerLine = 1;
	if(is_file(__DIR__ . '/hooks/{{TABLE}}.{{FIELD}}.csv')) {
		${{FIELD}}_data = implode('', @file(__DIR__ . '/hooks/{{TABLE}}.{{FIELD}}.csv'));
		$combos['{{FIELD}}']->ListItem = array_trim(Charset::split('||', entitiesToCharset(convertLegacyOptions(${{FIELD}}_data))));
		$combos['{{FIELD}}']->ListData = $combos['{{FIELD}}']->ListItem;
	} else {
		$combos['{{FIELD}}']->ListItem = array_trim(Charset::split('||', entitiesToCharset(convertLegacyOptions({{OPTIONS_LITERAL}}))));
		$combos['{{FIELD}}']->ListData = $combos['{{FIELD}}']->ListItem;
	}
	$combos['{{FIELD}}']->SelectName = '{{FIELD}}';
	$combos['{{FIELD}}']->NotInListText = $Translation['not in the list'] ?? 'not in the list';
	/* {{#NOT_NULL}} */
	$combos['{{FIELD}}']->AllowNull = false;
	/* {{/NOT_NULL}} */
	/* {{/OPTIONS}} */
	/* {{KIND_PIECE}} */
	/* {{/COMBOS}} */

	return $combos;
}

// The selected record as stored, its controls set to its values; false when there is none.
function {{TABLE}}_form_record($selectedId, $combos) {
	if(!($row = getRecord('{{TABLE}}', $selectedId))) {
		return false;
	}
	/* {{#FLOATS}} */
	// a single-precision number with the decimals it needs
	$row['{{FIELD}}'] = shown_float($row['{{FIELD}}'], {{DECIMALS}}, {{DIGITS}});
	/* {{/FLOATS}} */
	/* {{#LOADED_VALUES}} */
	/* {{#COMBO}} */
	$combos['{{FIELD}}']->SelectedData = $row['{{FIELD}}'];
	/* {{/COMBO}} */
	/* {{#FORMATTED}} */
	$row['{{FIELD}}'] = sqlValue({{SELECT_LITERAL}} . makeSafe($selectedId) . "'");
	/* {{/FORMATTED}} */
	/* {{KIND_PIECE}} */
	/* {{/LOADED_VALUES}} */

	return $row;
}

// A new record's controls: set from the filter the form was opened with, or from their defaults.
function {{TABLE}}_form_new_record_combos($combos, $filterers) {
	$filterField = Request::val('FilterField');
	$filterOperator = Request::val('FilterOperator');
	$filterValue = Request::val('FilterValue');
	/* {{#NEW_COMBOS}} */
	/* {{#OPTIONS_TEXT}} */
	$combos['{{FIELD}}']->SelectedText = (isset($filterField[1]) && $filterField[1] == '{{ORDER}}' && ($filterOperator[1] ?? '') == '<=>' ? $filterValue[1] : entitiesToCharset({{DEFAULT_LITERAL}}));
	/* {{/OPTIONS_TEXT}} */
	/* {{#FROM_FILTERER}} */
	$combos['{{FIELD}}']->SelectedData = ($filterers['{{FIELD}}'] ?? '');
	/* {{/FROM_FILTERER}} */
	/* {{#NONE_YET}} */
	$combos['{{FIELD}}']->SelectedData = '';
	/* {{/NONE_YET}} */
	/* {{#FROM_DEFAULT}} */
	$combos['{{FIELD}}']->SelectedData = {{DEFAULT_LITERAL}};
	/* {{/FROM_DEFAULT}} */
	/* {{/NEW_COMBOS}} */
}

// The markup of the control objects.
function {{TABLE}}_form_combo_controls($combos, $rnd1) {
	/* {{#COMBOS}} */
	/* {{#LOOKUP}} */
	/* {{#RADIO}} */
	$combos['{{FIELD}}']->HTML = $combos['{{FIELD}}']->MatchText = '<span id="{{FIELD}}-container' . $rnd1 . '"></span>';
	/* {{/RADIO}} */
	/* {{^RADIO}} */
	$combos['{{FIELD}}']->HTML = HtmlTemplate::render('<span id="{{FIELD}}-container<%%RND1%%>"></span><input type="hidden" name="{{FIELD}}" id="{{FIELD}}<%%RND1%%>" value="<%%VALUE%%>">', ['RND1' => $rnd1, 'VALUE' => $combos['{{FIELD}}']->SelectedData]);
	$combos['{{FIELD}}']->MatchText = HtmlTemplate::render('<span id="{{FIELD}}-container-readonly<%%RND1%%>"></span><input type="hidden" name="{{FIELD}}" id="{{FIELD}}<%%RND1%%>" value="<%%VALUE%%>">', ['RND1' => $rnd1, 'VALUE' => $combos['{{FIELD}}']->SelectedData]);
	/* {{/RADIO}} */
	/* {{/LOOKUP}} */
	/* {{#OPTIONS}} */
	$combos['{{FIELD}}']->Render();
	/* {{/OPTIONS}} */
	/* {{/COMBOS}} */
}

/* {{#LOOKUP_SCRIPT}} */
// The script of the lookups: their first values, their drop-downs or radio lists, and the lookups
// they filter.
function {{TABLE}}_form_lookup_script($form, $urow, $filterers) {
	global $Translation;
	$hasSelectedId = $form['hasSelectedId'];
	$allowUpdate = $form['allowUpdate'];
	$dvprint = $form['dvprint'];
	$fieldsAreEditable = $form['fieldsAreEditable'];

	ob_start();
	?>

	<script>
		// initial lookup values
		// {{#LOOKUPS}}
		// {{#HAS_DEFAULT}}
		Dravona.current_{{FIELD}}__RAND__ = { text: <?php echo json_utf8((string) ($hasSelectedId ? '' : {{DEFAULT_LITERAL}}), JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP); ?>, value: <?php echo json_utf8((string) ($hasSelectedId ? $urow['{{FIELD}}'] : ($filterers['{{FIELD}}'] ?? '')), JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP); ?>};
		// {{/HAS_DEFAULT}}
		// {{^HAS_DEFAULT}}
		Dravona.current_{{FIELD}}__RAND__ = { text: "", value: <?php echo json_utf8((string) ($hasSelectedId ? $urow['{{FIELD}}'] : ($filterers['{{FIELD}}'] ?? '')), JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP); ?>};
		// {{/HAS_DEFAULT}}
		// {{/LOOKUPS}}

		$j(function() {
			setTimeout(function() {
				// {{#LOOKUPS}}
				// {{^FILTERED}}
				if(typeof({{FIELD}}_reload__RAND__) == 'function') {{FIELD}}_reload__RAND__();
				// {{/FILTERED}}
				// {{#FILTERED}}
				<?php echo (!$allowUpdate || $dvprint ? 'if(typeof({{FIELD}}_reload__RAND__) == \'function\') {{FIELD}}_reload__RAND__({{#FILTER_BY}}{{^FIRST}}, {{/FIRST}}Dravona.current_{{FILTERER}}__RAND__.value{{/FILTER_BY}});' : ''); ?>
				// {{/FILTERED}}
				// {{/LOOKUPS}}
			}, 50); /* we need to slightly delay client-side execution of the above code to allow Dravona.ajaxCache to work */
		});
		// {{#LOOKUPS}}
		// {{#RADIO}}
		function {{FIELD}}_reload__RAND__({{#FILTER_BY}}{{^FIRST}}, {{/FIRST}}filterer_{{FILTERER}}{{/FILTER_BY}}) {
			$j.ajax({
				url: 'ajax_combo.php',
				data: {
					t: '{{TABLE}}',
					f: '{{FIELD}}',
					id: Dravona.current_{{FIELD}}__RAND__.value,
					text: Dravona.current_{{FIELD}}__RAND__.text,
					// {{#FILTERED}}
					{{#FILTER_BY}}filterer_{{FILTERER}}: filterer_{{FILTERER}}, {{/FILTER_BY}}
					// {{/FILTERED}}
					o: <?php echo ($fieldsAreEditable ? '1' : '0'); ?>

				},
				success: function(html) {
					var asked = String(Dravona.current_{{FIELD}}__RAND__.value), container = $j('#{{FIELD}}-container__RAND__');
					container.html(html).find('input[name={{FIELD}}]').on('change', function() { {{FIELD}}_changed__RAND__(); });
					// a stored key whose parent record is gone ticks no option: noted as the drop-down notes
					// it; the record keeps it
					if(container.find('input[name={{FIELD}}]').length) Dravona.lookupNotFound(container, asked !== '' && asked !== '<?php echo empty_lookup_value; ?>' && !container.find('input[name={{FIELD}}]:checked').length);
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
				// {{#HAS_CLEARS}}
				// a value that became empty empties the lookups that it filters, down the whole chain
				if(before !== '' && String(Dravona.current_{{FIELD}}__RAND__.value) === '') {
					// {{#CLEARS}}
					if(Dravona.current_{{CLEARED}}__RAND__) { Dravona.current_{{CLEARED}}__RAND__.value = ''; Dravona.current_{{CLEARED}}__RAND__.text = ''; }
					// {{#CLEARED_RADIO}}
					$j('input[name="{{CLEARED}}"]').prop('checked', false);
					// {{/CLEARED_RADIO}}
					// {{^CLEARED_RADIO}}
					$j('input[type=hidden][name="{{CLEARED}}"]').val('');
					// {{/CLEARED_RADIO}}
					// {{/CLEARS}}
				}
				// {{/HAS_CLEARS}}
				// {{#DEPENDENTS}}
				if(typeof({{DEPENDENT}}_reload__RAND__) == 'function')  {{DEPENDENT}}_reload__RAND__({{#DEPENDENT_ARGS}}{{^FIRST}}, {{/FIRST}}Dravona.current_{{FILTERER}}__RAND__.value{{/DEPENDENT_ARGS}});
				// {{/DEPENDENTS}}
				Dravona.hideViewParentLinks();
			}

			if(typeof({{FIELD}}_update_autofills__RAND__) == 'function') {{FIELD}}_update_autofills__RAND__();
		}
		// {{/RADIO}}
		// {{^RADIO}}
		function {{FIELD}}_reload__RAND__({{#FILTER_BY}}{{^FIRST}}, {{/FIRST}}filterer_{{FILTERER}}{{/FILTER_BY}}) {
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
						// {{#HAS_DEFAULT}}
						<?php if(!$hasSelectedId && !($filterers['{{FIELD}}'] ?? '')) { ?>
							data: { text: Dravona.htmlEntitiesToText({{DEFAULT_JS}}), t: '{{TABLE}}', f: '{{FIELD}}' },
						<?php } else { ?>
							data: { {{#FILTER_BY}}filterer_{{FILTERER}}: filterer_{{FILTERER}}, {{/FILTER_BY}}id: Dravona.current_{{FIELD}}__RAND__.value, t: '{{TABLE}}', f: '{{FIELD}}' },
						<?php } ?>

						// {{/HAS_DEFAULT}}
						// {{^HAS_DEFAULT}}
						data: { {{#FILTER_BY}}filterer_{{FILTERER}}: filterer_{{FILTERER}}, {{/FILTER_BY}}id: Dravona.current_{{FIELD}}__RAND__.value, t: '{{TABLE}}', f: '{{FIELD}}' },
						// {{/HAS_DEFAULT}}
						success: function(resp) {
							if(e.data('lookup-round') !== round || String(Dravona.current_{{FIELD}}__RAND__.value) !== String(asked)) return;
							// a key that the filter no longer allows comes back empty: it shows as no value, not as the answer's text
							var shown = (resp.results[0].id === '' ? '' : resp.results[0].text);
							var selected = { id: resp.results[0].id, text: shown };
							if(e.select2('opened') === true) e.select2('data', selected); else c(selected);
							// a stored key whose parent record is gone (no caption, or no key, comes back) shows as no
							// value, with a note; the record keeps it
							Dravona.lookupNotFound(e, asked !== '' && String(asked) !== '<?php echo empty_lookup_value; ?>' && (resp.results[0].id === '' || shown === ''));
							$j('[name="{{FIELD}}"]').val(resp.results[0].id);
							// a key that the filter no longer allows comes back empty: the lookup's state follows
							Dravona.current_{{FIELD}}__RAND__.value = resp.results[0].id;
							Dravona.current_{{FIELD}}__RAND__.text = (resp.results[0].id === '' ? '' : resp.results[0].text);
							$j('[id={{FIELD}}-container-readonly__RAND__]').empty().append($j('<span class="match-text" id="{{FIELD}}-match-text"></span>').text(shown));
							if(resp.results[0].id == '<?php echo empty_lookup_value; ?>') { $j('.btn[id={{PARENT}}_view_parent]').hide(); } else { $j('.btn[id={{PARENT}}_view_parent]').show(); }
							// {{#HAS_CLEARS}}
							// a key that came back empty empties the lookups that it filters, down the whole chain
							if(resp.results[0].id === '' && String(asked) !== '') {
								// {{#CLEARS}}
								if(Dravona.current_{{CLEARED}}__RAND__) { Dravona.current_{{CLEARED}}__RAND__.value = ''; Dravona.current_{{CLEARED}}__RAND__.text = ''; }
								// {{#CLEARED_RADIO}}
								$j('input[name="{{CLEARED}}"]').prop('checked', false);
								// {{/CLEARED_RADIO}}
								// {{^CLEARED_RADIO}}
								$j('input[type=hidden][name="{{CLEARED}}"]').val('');
								// {{/CLEARED_RADIO}}
								// {{/CLEARS}}
							}
							// {{/HAS_CLEARS}}

							// {{#DEPENDENTS}}
						if(typeof({{DEPENDENT}}_reload__RAND__) == 'function') {{DEPENDENT}}_reload__RAND__({{#DEPENDENT_ARGS}}{{^FIRST}}, {{/FIRST}}{{#OWN}}Dravona.current_{{FILTERER}}__RAND__.value{{/OWN}}{{^OWN}}$j('#{{FILTERER}}').val(){{/OWN}}{{/DEPENDENT_ARGS}});
							// {{/DEPENDENTS}}

							if(typeof({{FIELD}}_update_autofills__RAND__) == 'function') {{FIELD}}_update_autofills__RAND__();
						}
					});
				},
				width: '100%',
				formatNoMatches: function(term) { return <?php echo json_utf8($Translation['No matches found!'], JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP); ?>; },
				// the search box shows whatever the number of records: typing finds a record among a few too
				minimumResultsForSearch: 0,
				loadMorePadding: 200,
				ajax: {
					url: 'ajax_combo.php',
					dataType: 'json',
					cache: true,
					data: function(term, page) { return { {{#FILTER_BY}}filterer_{{FILTERER}}: filterer_{{FILTERER}}, {{/FILTER_BY}}s: term, p: page, t: '{{TABLE}}', f: '{{FIELD}}' }; },
					results: function(resp, page) { return resp; }
				}
				// captions are the parent's text, which select2's own escapeMarkup shows as text
			// every reload sets the drop-down up again on the same element: one change handler, not one per reload
			}).off('change.lookup').on('change.lookup', function(e) {
				// a choice made by a script too (the parent record just added in its window) is saved
				if(Dravona.editedFields && String(Dravona.current_{{FIELD}}__RAND__.value) !== String(e.added.id)) Dravona.editedFields.mark('{{FIELD}}');
				Dravona.current_{{FIELD}}__RAND__.value = e.added.id;
				Dravona.current_{{FIELD}}__RAND__.text = e.added.text;
				$j('[name="{{FIELD}}"]').val(e.added.id);
				$j(this).parents('.form-group')
					.find('.btn[id={{PARENT}}_view_parent]')
					.toggleClass('hidden', e.added.id == '<?php echo empty_lookup_value; ?>');

				// {{#DEPENDENTS}}
						if(typeof({{DEPENDENT}}_reload__RAND__) == 'function') {{DEPENDENT}}_reload__RAND__({{#DEPENDENT_ARGS}}{{^FIRST}}, {{/FIRST}}{{#OWN}}Dravona.current_{{FILTERER}}__RAND__.value{{/OWN}}{{^OWN}}$j('#{{FILTERER}}').val(){{/OWN}}{{/DEPENDENT_ARGS}});
				// {{/DEPENDENTS}}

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
						$j('[id={{FIELD}}-container-readonly__RAND__]').empty().append($j('<span class="match-text" id="{{FIELD}}-match-text"></span>').text(resp.results[0].text));
						if(resp.results[0].id == '<?php echo empty_lookup_value; ?>') { $j('.btn[id={{PARENT}}_view_parent]').hide(); } else { $j('.btn[id={{PARENT}}_view_parent]').show(); }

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
					$j('[id={{FIELD}}-container__RAND__], [id={{FIELD}}-container-readonly__RAND__]').empty().append($j('<span class="match-text" id="{{FIELD}}-match-text"></span>').text(resp.results[0].text));
					if(resp.results[0].id == '<?php echo empty_lookup_value; ?>') { $j('.btn[id={{PARENT}}_view_parent]').hide(); } else { $j('.btn[id={{PARENT}}_view_parent]').show(); }

					if(typeof({{FIELD}}_update_autofills__RAND__) == 'function') {{FIELD}}_update_autofills__RAND__();
				}
			});
		<?php } ?>

		}
		// {{/RADIO}}
		// {{/LOOKUPS}}
	</script>
	<?php

	return str_replace('__RAND__', $form['rnd1'], ob_get_clean());
}

/* {{/LOOKUP_SCRIPT}} */
// The detail view template (or its printable form) as the owner keeps it.
function {{TABLE}}_form_template($form, $templateDV, $templateDVP, &$templateName = null) {
	// open the detail view template
	/* {{#PRINTABLE}} */
	if($form['dvprint']) {
		$template_file = is_file("./{$templateDVP}") ? "./{$templateDVP}" : './templates/{{TABLE}}_templateDVP.html';
	} else {
		$template_file = is_file("./{$templateDV}") ? "./{$templateDV}" : './templates/{{TABLE}}_templateDV.html';
	}
	/* {{/PRINTABLE}} */
	/* {{^PRINTABLE}} */
	$template_file = is_file("./{$templateDV}") ? "./{$templateDV}" : './templates/{{TABLE}}_templateDV.html';
	/* {{/PRINTABLE}} */

	// named in the message that stands where one of its slots cannot take its value
	$templateName = preg_replace('#^\./#', '', $template_file);
	return (string) @file_get_contents($template_file);
}

// The form's title, its random number and whether it stands embedded in another page.
function {{TABLE}}_form_heading($form) {
	return [
		'DETAIL_VIEW_TITLE' => {{TITLE_LITERAL}},
		'RND1' => $form['rnd1'],
		'EMBEDDED' => (Request::val('Embedded') ? 'Embedded=1' : ''),
	];
}

// The form's buttons: save, save as copy, print preview, delete and back, as the member may use them.
function {{TABLE}}_form_buttons($form, $separateDV) {
	global $Translation;
	$hasSelectedId = $form['hasSelectedId'];
	$allowInsert = $form['allowInsert'];
	$allowUpdate = $form['allowUpdate'];
	$allowDelete = $form['allowDelete'];
	$arrPerm = $form['arrPerm'];
	$showSaveNew = $form['showSaveNew'];
	$showSaveAsCopy = $form['showSaveAsCopy'];
	$slots = [
		'INSERT_BUTTON' => SafeHtml::none(),
		'DVPRINT_BUTTON' => SafeHtml::none(),
		'UPDATE_BUTTON' => SafeHtml::none(),
		'DELETE_BUTTON' => SafeHtml::none(),
		'DESELECT_BUTTON' => SafeHtml::none(),
	];
	// a button of the form: its label the application's text, its title that text as text, its
	// click handler the application's own code
	$button = function($markup, $label, $onclick = '') {
		return SafeHtml::from(HtmlTemplate::render($markup, ['LABEL' => SafeHtml::from($label), 'TITLE' => $label, 'ONCLICK' => SafeHtml::from($onclick, $onclick)]));
	};

	// process buttons
	if($showSaveNew) {
		$slots['INSERT_BUTTON'] = $button('<button type="submit" class="btn btn-success" id="insert" name="insert_x" value="1"><i class="glyphicon glyphicon-plus-sign"></i> <%%LABEL%%></button>', $Translation['Save New']);
	} elseif($showSaveAsCopy) {
		$slots['INSERT_BUTTON'] = $button('<button type="submit" class="btn btn-default" id="insert" name="insert_x" value="1"><i class="glyphicon glyphicon-plus-sign"></i> <%%LABEL%%></button>', $Translation['Save As Copy']);
	}

	// 'Back' button action
	if(Request::val('Embedded')) {
		$backAction = 'Dravona.closeParentModal(); return false;';
	} else {
		$backAction = 'return true;';
	}

	if($hasSelectedId) {
		// {{#PRINTABLE}}
		if(!Request::val('Embedded')) $slots['DVPRINT_BUTTON'] = $button('<button type="submit" class="btn btn-default" id="dvprint" name="dvprint_x" value="1" title="<%%TITLE%%>"><i class="glyphicon glyphicon-print"></i> <%%LABEL%%></button>', $Translation['Print Preview']);
		// {{/PRINTABLE}}
		if($allowUpdate)
			$slots['UPDATE_BUTTON'] = $button('<button type="submit" class="btn btn-success btn-lg" id="update" name="update_x" value="1" title="<%%TITLE%%>"><i class="glyphicon glyphicon-ok"></i> <%%LABEL%%></button>', $Translation['Save Changes']);

		if($allowDelete)
			$slots['DELETE_BUTTON'] = $button('<button type="submit" class="btn btn-danger" id="delete" name="delete_x" value="1" title="<%%TITLE%%>"><i class="glyphicon glyphicon-trash"></i> <%%LABEL%%></button>', $Translation['Delete']);

		$slots['DESELECT_BUTTON'] = $button('<button type="submit" class="btn btn-default ltr" id="deselect" name="deselect_x" value="1" onclick="<%%ONCLICK%%>" title="<%%TITLE%%>"><i class="glyphicon glyphicon-chevron-left"></i> <%%LABEL%%></button>', $Translation['Back'], $backAction);
	} elseif($separateDV && !(
		// if not in embedded mode and user has insert only but no view/update/delete,
		// no 'back' button
		$allowInsert
		&& !$allowUpdate && !$allowDelete && !$arrPerm['view']
		&& !Request::val('Embedded')
	)) {
		$slots['DESELECT_BUTTON'] = $button(
			'<button
					type="submit"
					class="btn btn-default ltr"
					id="deselect"
					name="deselect_x"
					value="1"
					onclick="<%%ONCLICK%%>"
					title="<%%TITLE%%>">
						<i class="glyphicon glyphicon-chevron-left"></i> <%%LABEL%%></button>',
			$Translation['Back'],
			$backAction
		);
	}

	return $slots;
}

// The script that shows every field as text when the form may not be edited.
function {{TABLE}}_form_read_only_script() {
	$jsReadOnly = "\t" . 'var dvStatic = function(id, v) { var d = $j(\'<div class="form-control-static"></div>\'); if(id) d.attr(\'id\', id); $j.each(String(v == null ? \'\' : v).replace(/<br\\s*\\/?>(\\r?\\n)?/gi, \'\\n\').split(/\\r?\\n/), function(i, l) { if(i) d.append(\'<br>\'); d.append(document.createTextNode(l)); }); return d; };' . "\n";
	/* {{#READ_ONLY}} */
	/* {{#RADIO_LIST}} */
	$jsReadOnly .= "\t" . '(function() { var r = $j(\'input[name={{FIELD}}]\'); if(!r.length) return; var c = r.filter(\':checked\'), g = r.closest(\'.radio-group\'); if(!g.length) g = r.parent(); g.first().before(dvStatic("", $j.trim(c.closest(\'label\').text() || c.next().text()))); g.remove(); })();' . "\n";
	/* {{/RADIO_LIST}} */
	/* {{#OPTIONS}} */
	$jsReadOnly .= "\t" . '$j(\'#{{FIELD}}\').replaceWith(dvStatic("{{FIELD}}", [].concat($j(\'#{{FIELD}}\').val() || []).join(\', \'))); $j(\'#{{FIELD}}-multi-selection-help\').hide();' . "\n";
	/* {{/OPTIONS}} */
	/* {{#LOOKUP}} */
	$jsReadOnly .= "\t" . '$j(\'#{{FIELD}}\').prop(\'disabled\', true).css({ color: \'#555\', backgroundColor: \'#fff\' });' . "\n";
	/* {{#LOOKUP_CAPTION}} */
	$jsReadOnly .= "\t" . '$j(\'#{{FIELD}}_caption\').prop(\'disabled\', true).css({ color: \'#555\', backgroundColor: \'white\' });' . "\n";
	/* {{/LOOKUP_CAPTION}} */
	/* {{/LOOKUP}} */
	/* {{KIND_READ_ONLY}} */
	/* {{#EMBED}} */
	$jsReadOnly .= "\t" . '$j(\'#{{FIELD}}\').replaceWith(\'\');' . "\n";
	/* {{/EMBED}} */
	/* {{#LINK_WEB}} */
	$jsReadOnly .= "\t" . '(function() { var v = $j.trim($j(\'#{{FIELD}}\').val() || \'\'), d = dvStatic("{{FIELD}}", v); if(/^(https?:\\/\\/|mailto:)/i.test(v)) d.append($j(\'<a target="_blank" rel="noopener noreferrer" class="hspacer-lg"><i class="glyphicon glyphicon-globe"></i></a>\').attr(\'href\', v)); $j(\'#{{FIELD}}\').parent().replaceWith(d); })();' . "\n";
	/* {{/LINK_WEB}} */
	/* {{#LINK_MAIL}} */
	$jsReadOnly .= "\t" . '(function() { var v = $j.trim($j(\'#{{FIELD}}\').val() || \'\'), d = dvStatic("{{FIELD}}", v); if(v !== \'\') d.append($j(\'<a target="_blank" rel="noopener noreferrer" class="hspacer-lg"><i class="glyphicon glyphicon-envelope"></i></a>\').attr(\'href\', \'mailto:\' + v)); $j(\'#{{FIELD}}\').parent().replaceWith(d); })();' . "\n";
	/* {{/LINK_MAIL}} */
	/* {{#TEXT}} */
	$jsReadOnly .= "\t" . '$j(\'#{{FIELD}}\').replaceWith(dvStatic("{{FIELD}}", $j(\'#{{FIELD}}\').val()));' . "\n";
	/* {{/TEXT}} */
	/* {{#EMBED_HIDE}} */
	$jsReadOnly .= "\t" . '$j(\'#{{FIELD}}, #{{FIELD}}-edit-link\').hide();' . "\n";
	/* {{/EMBED_HIDE}} */
	/* {{#SELECT2}} */
	$jsReadOnly .= "\t" . '$j(\'#s2id_{{FIELD}}\').remove();' . "\n";
	/* {{/SELECT2}} */
	/* {{/READ_ONLY}} */
	$jsReadOnly .= "\t" . '$j(\'.select2-container\').hide();' . "\n";

	return $jsReadOnly;
}

// The script that starts the time and date-time pickers of an editable form.
function {{TABLE}}_form_editable_script() {
	global $Translation;
	// temporarily disable form change handler till time and datetime pickers are enabled
	$jsEditable = "\t\$j('form').eq(0).data('already_changed', true);";
	/* {{#EDITABLE}} */
	/* {{KIND_PIECE}} */
	/* {{/EDITABLE}} */
	$jsEditable .= "\t\$j('form').eq(0).data('already_changed', false);"; // re-enable form change handler

	return $jsEditable;
}

// The control objects in their places.
function {{TABLE}}_form_fill_combos($combos, $fieldsAreEditable) {
	$slots = [];
	/* {{#COMBOS}} */
	/* {{#LOOKUP}} */
	$slots['COMBO({{FIELD}})'] = SafeHtml::from($combos['{{FIELD}}']->HTML);
	$slots['COMBOTEXT({{FIELD}})'] = SafeHtml::from($combos['{{FIELD}}']->MatchText);
	$slots['URLCOMBOTEXT({{FIELD}})'] = urlencode((string) $combos['{{FIELD}}']->MatchText);
	/* {{/LOOKUP}} */
	/* {{#OPTIONS}} */
	$slots['COMBO({{FIELD}})'] = SafeHtml::from($combos['{{FIELD}}']->HTML);
	$slots['COMBOTEXT({{FIELD}})'] = $combos['{{FIELD}}']->SelectedData;
	/* {{/OPTIONS}} */
	/* {{KIND_PLACING}} */
	/* {{/COMBOS}} */

	return $slots;
}

// The buttons that open a lookup's parent record or add a new one, where the member may.
function {{TABLE}}_form_parent_buttons() {
	global $Translation;
	$slots = [];
	/* lookup fields array: 'lookup field name' => ['parent table name', 'lookup field caption'] */
	$lookup_fields = [{{#LOOKUPS}}'{{FIELD}}' => ['{{PARENT}}', {{CAPTION_LITERAL}}], {{/LOOKUPS}}];
	foreach($lookup_fields as $luf => $ptfc) {
		$pt_perm = getTablePermissions($ptfc[0]);
		$slots["PLINK({$luf})"] = $slots["PLINK({$luf})"] ?? SafeHtml::none();
		$slots["ADDNEW({$ptfc[0]})"] = $slots["ADDNEW({$ptfc[0]})"] ?? SafeHtml::none();

		// process foreign key links
		if(($pt_perm['view'] && isDetailViewEnabled($ptfc[0])) || $pt_perm['edit']) {
			$slots["PLINK({$luf})"] = SafeHtml::from(HtmlTemplate::render(
				'<button type="button" class="btn btn-default view_parent" id="<%%PARENT%%>_view_parent" title="<%%TITLE%%>"><i class="glyphicon glyphicon-eye-open"></i></button>',
				['PARENT' => $ptfc[0], 'TITLE' => $Translation['View'] . ' ' . $ptfc[1]]
			));
		}

		// if user has insert permission to parent table of a lookup field, put an add new button
		if($pt_perm['insert'] /* && !Request::val('Embedded')*/) {
			$slots["ADDNEW({$ptfc[0]})"] = SafeHtml::from(HtmlTemplate::render(
				'<button type="button" class="btn btn-default add_new_parent" id="<%%PARENT%%>_add_new" title="<%%TITLE%%>"><i class="glyphicon glyphicon-plus text-success"></i></button>',
				['PARENT' => $ptfc[0], 'TITLE' => $Translation['Add New'] . ' ' . $ptfc[1]]
			));
		}
	}

	return $slots;
}

// The upload controls, and the boxes that remove an uploaded file.
function {{TABLE}}_form_uploads($form, $row) {
	global $Translation;
	$noUploads = !$form['fieldsAreEditable'];
	$allowUpdate = $form['allowUpdate'];
	$slots = [];
	/* {{#UPLOADS}} */
	// {{INPUT_SLOTS}}
	/* {{/UPLOADS}} */

	return $slots;
}

// The selected record's values in their places (an image without a file shows the blank image).
function {{TABLE}}_form_record_values($form, &$row, $urow) {
	$fieldsAreEditable = $form['fieldsAreEditable'];
	$dvprint = $form['dvprint'];
	$slots = [];
	/* {{#RECORD_VALUES}} */
	// {{PREPARATION}}
	/* {{KIND_RECORD_SLOTS}} */
	/* {{#HTMLAREA}} */
	// a rich text: cleaned markup, and in the editor's text area the cleaned markup as text
	if($fieldsAreEditable) {
		$slots['HTMLAREA({{FIELD}})'] = SafeHtml::from(HtmlTemplate::render('<textarea {{MAX_LENGTH}}name="{{FIELD}}" id="{{FIELD}}" rows="5"><%%VALUE%%></textarea>', ['VALUE' => safe_html($urow['{{FIELD}}'], true)]));
	} else {
		$slots['HTMLAREA({{FIELD}})'] = SafeHtml::from(HtmlTemplate::render('<div id="{{FIELD}}" class="form-control-static"><%%VALUE%%></div>', ['VALUE' => SafeHtml::from(safe_html($urow['{{FIELD}}']))]));
	}
	$slots['VALUE({{FIELD}})'] = SafeHtml::from(nl2br(safe_html($urow['{{FIELD}}'])));
	$slots['URLVALUE({{FIELD}})'] = urlencode((string) $urow['{{FIELD}}']);
	/* {{/HTMLAREA}} */
	/* {{#TEXTAREA}} */
	$slots['VALUE({{FIELD}})'] = ($dvprint ? SafeHtml::lines($urow['{{FIELD}}']) : $urow['{{FIELD}}']);
	$slots['URLVALUE({{FIELD}})'] = urlencode((string) $urow['{{FIELD}}']);
	/* {{/TEXTAREA}} */
	/* {{#SAFE}} */
	$slots['VALUE({{FIELD}})'] = SafeHtml::lines($urow['{{FIELD}}']);
	$slots['URLVALUE({{FIELD}})'] = urlencode((string) $urow['{{FIELD}}']);
	/* {{/SAFE}} */
	/* {{#YOUTUBE}} */
	$slots['VALUE({{FIELD}})'] = $urow['{{FIELD}}'];
	$slots['URLVALUE({{FIELD}})'] = urlencode((string) $urow['{{FIELD}}']);
	$slots['YOUTUBE({{FIELD}})'] = SafeHtml::from(get_embed('video', $urow['{{FIELD}}'], '{{WIDTH}}', '{{HEIGHT}}'));
	$slots['YOUTUBETHUMB({{FIELD}})'] = thisOr(get_embed('video', $urow['{{FIELD}}'], '{{WIDTH}}', '{{HEIGHT}}', 'thumbnail_url'), 'blank.gif');
	/* {{/YOUTUBE}} */
	/* {{#MAP}} */
	$slots['VALUE({{FIELD}})'] = $urow['{{FIELD}}'];
	$slots['URLVALUE({{FIELD}})'] = urlencode((string) $urow['{{FIELD}}']);
	$slots['GOOGLEMAP({{FIELD}})'] = SafeHtml::from(get_embed('googlemap', $urow['{{FIELD}}'], '{{WIDTH}}', '{{HEIGHT}}', 'html'));
	$slots['GOOGLEMAPPINPOINT({{FIELD}})'] = SafeHtml::from(get_embed('googlemap', $urow['{{FIELD}}'], '{{WIDTH}}', '{{HEIGHT}}', 'html-pinpoint'));
	$slots['GOOGLEMAPTHUMB({{FIELD}})'] = thisOr(get_embed('googlemap', $urow['{{FIELD}}'], '{{WIDTH}}', '{{HEIGHT}}', 'thumbnail'), 'blank.gif');
	$slots['GOOGLEMAPTHUMBPINPOINT({{FIELD}})'] = thisOr(get_embed('googlemap', $urow['{{FIELD}}'], '{{WIDTH}}', '{{HEIGHT}}', 'thumbnail-pinpoint'), 'blank.gif');
	/* {{/MAP}} */
	/* {{#PLAIN}} */
	$slots['VALUE({{FIELD}})'] = ($dvprint ? SafeHtml::lines($urow['{{FIELD}}']) : $urow['{{FIELD}}']);
	$slots['URLVALUE({{FIELD}})'] = urlencode((string) $urow['{{FIELD}}']);
	/* {{/PLAIN}} */
	$slots['HTML_ATTR({{FIELD}})'] = $urow['{{FIELD}}'];
	/* {{/RECORD_VALUES}} */

	return $slots;
}

// A new record's values in their places: the defaults, or the filter the form was opened with.
function {{TABLE}}_form_new_values($combos) {
	$filterField = Request::val('FilterField');
	$filterOperator = Request::val('FilterOperator');
	$slots = [];
	/* {{#NEW_VALUES}} */
	/* {{KIND_NEW_SLOTS}} */
	/* {{#HTMLAREA}} */
	$slots['HTMLAREA({{FIELD}})'] = SafeHtml::from(HtmlTemplate::render('<textarea {{MAX_LENGTH}}name="{{FIELD}}" id="{{FIELD}}" rows="5"><%%VALUE%%></textarea>', ['VALUE' => {{DEFAULT_LITERAL}}]));
	$slots['HTML_ATTR({{FIELD}})'] = {{DEFAULT_LITERAL}};
	/* {{/HTMLAREA}} */
	/* {{#VALUE}} */
	/* {{#FROM_FILTER}} */
	$slots['VALUE({{FIELD}})'] = $slots['HTML_ATTR({{FIELD}})'] = (($filterField[1] ?? '') == '{{ORDER}}' && ($filterOperator[1] ?? '') == '<=>' ? $combos['{{FIELD}}']->SelectedData : {{DEFAULT_LITERAL}});
	$slots['URLVALUE({{FIELD}})'] = urlencode((string) $slots['VALUE({{FIELD}})']);
	/* {{/FROM_FILTER}} */
	/* {{#AUTOMATIC}} */
	$slots['VALUE({{FIELD}})'] = $slots['HTML_ATTR({{FIELD}})'] = $slots['URLVALUE({{FIELD}})'] = '';
	/* {{/AUTOMATIC}} */
	/* {{#AS_DEFAULT}} */
	$slots['VALUE({{FIELD}})'] = $slots['HTML_ATTR({{FIELD}})'] = {{DEFAULT_LITERAL}};
	$slots['URLVALUE({{FIELD}})'] = urlencode({{DEFAULT_LITERAL}});
	/* {{/AS_DEFAULT}} */
	/* {{#YOUTUBE}} */
	$slots['YOUTUBE({{FIELD}})'] = {{DEFAULT_LITERAL}};
	$slots['YOUTUBETHUMB({{FIELD}})'] = 'blank.gif';
	/* {{/YOUTUBE}} */
	/* {{#MAP}} */
	$slots['GOOGLEMAP({{FIELD}})'] = {{DEFAULT_LITERAL}};
	$slots['GOOGLEMAPTHUMB({{FIELD}})'] = 'blank.gif';
	$slots['GOOGLEMAPPINPOINT({{FIELD}})'] = SafeHtml::none();
	$slots['GOOGLEMAPTHUMBPINPOINT({{FIELD}})'] = 'blank.gif';
	/* {{/MAP}} */
	/* {{/VALUE}} */
	/* {{/NEW_VALUES}} */

	return $slots;
}

// The parent tables whose add-new window closes by itself once a record is added, for the page's script.
function {{TABLE}}_form_auto_close() {
	$lookupFields = getLookupFields()['{{TABLE}}'] ?? [];
	$autoCloseParentTables = [];
	foreach($lookupFields as $field => $info) {
		if($info['auto-close']) {
			$autoCloseParentTables[] = $info['parent-table'];
		}
	}

	return ['AUTO_CLOSE_PARENT_TABLES' => SafeHtml::json($autoCloseParentTables)];
}

// The last steps: the page's scripts (field scripts, auto-fill, lookups), the values a filter
// enforces, and the values the page's scripts start from.
function {{TABLE}}_form_finish($templateCode, $form, $fieldScript, $lookups, $row, $urow) {
	$hasSelectedId = $form['hasSelectedId'];
	$selectedId = $form['selectedId'];
	$dvprint = $form['dvprint'];
	$rnd1 = $form['rnd1'];
	$allowInsert = $form['allowInsert'];
	$allowUpdate = $form['allowUpdate'];
	$fieldsAreEditable = $form['fieldsAreEditable'];

	// hide links to inaccessible tables
	if(Request::val('dvprint_x') == '') {
		$templateCode .= "\n\n<script>\$j(function() {\n";
		$arrTables = getTableList();
		foreach($arrTables as $name => $caption) {
			$templateCode .= "\t\$j('#{$name}_link').removeClass('hidden');\n";
			$templateCode .= "\t\$j('#xs_{$name}_link').removeClass('hidden');\n";
		}

		$templateCode .= $fieldScript;

		// {{#NEW_RECORD}}
		if(!$hasSelectedId) {
			/* {{#NEW_RECORD_SCRIPTS}} */
			// {{SCRIPT}}
			/* {{/NEW_RECORD_SCRIPTS}} */
		}

		// {{/NEW_RECORD}}
		$templateCode.="\n});</script>\n";
	}

	// ajaxed auto-fill fields
	$templateCode .= '<script>';
	$templateCode .= '$j(function() {';

	/* {{#AUTOFILLS}} */
	/* {{#RADIO}} */
	if($dvprint) {
		$templateCode .= "\t{{FIELD}}_update_autofills$rnd1 = function() {\n";
		$templateCode .= "\t\t\$j.ajax({\n";
		$templateCode .= "\t\t\turl: '{{TABLE}}_autofill.php?rnd1=$rnd1&mfk={{FIELD}}&id=' + encodeURIComponent(" . json_utf8((string) ($urow['{{FIELD}}']), JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP) . "),\n";
		$templateCode .= "\t\t\tcontentType: 'application/x-www-form-urlencoded; charset=" . datalist_db_encoding . "', type: 'GET'\n";
		$templateCode .= "\t\t});\n";
		$templateCode .= "\t};\n";
		$templateCode .= "\t{{FIELD}}_update_autofills$rnd1();\n";
	} else {
		// the parent is the lookup's state, which follows the checked option where the options are
		// shown and keeps the stored value where a read-only form shows only the option's caption;
		// a change of option asks again (the lookup's change handler)
		$templateCode .= "\n\t{{FIELD}}_update_autofills$rnd1 = function() {\n";
		$templateCode .= "\t\t\$j.ajax({\n";
		$templateCode .= "\t\t\turl: '{{TABLE}}_autofill.php?rnd1=$rnd1&mfk={{FIELD}}&id=' + encodeURIComponent(Dravona.current_{{FIELD}}{$rnd1}.value),\n";
		$templateCode .= "\t\t\tcontentType: 'application/x-www-form-urlencoded; charset=" . datalist_db_encoding . "'\n";
		$templateCode .= "\t\t});\n";
		$templateCode .= "\t};\n";
		$templateCode .= "\tif(\$j('[name={{FIELD}}]').length) {{FIELD}}_update_autofills$rnd1();\n";
	}
	/* {{/RADIO}} */
	/* {{^RADIO}} */
	$templateCode .= "\t{{FIELD}}_update_autofills$rnd1 = function() {\n";
	$templateCode .= "\t\t\$j.ajax({\n";
	/* {{#PRINTABLE}} */
	if($dvprint) {
		$templateCode .= "\t\t\turl: '{{TABLE}}_autofill.php?rnd1=$rnd1&mfk={{FIELD}}&id=' + encodeURIComponent(" . json_utf8((string) ($urow['{{FIELD}}']), JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP) . "),\n";
		$templateCode .= "\t\t\tcontentType: 'application/x-www-form-urlencoded; charset=" . datalist_db_encoding . "',\n";
		$templateCode .= "\t\t\ttype: 'GET'\n";
	} else {
		$templateCode .= "\t\t\turl: '{{TABLE}}_autofill.php?rnd1=$rnd1&mfk={{FIELD}}&id=' + encodeURIComponent(Dravona.current_{{FIELD}}{$rnd1}.value),\n";
		$templateCode .= "\t\t\tcontentType: 'application/x-www-form-urlencoded; charset=" . datalist_db_encoding . "',\n";
		$templateCode .= "\t\t\ttype: 'GET',\n";
		$templateCode .= "\t\t\tbeforeSend: function() { \$j('#{{FIELD}}$rnd1').prop('disabled', true); },\n";
		$templateCode .= "\t\t\tcomplete: function() { " . (($allowInsert || $allowUpdate) ? "\$j('#{{FIELD}}$rnd1').prop('disabled', false); " : "\$j('#{{FIELD}}$rnd1').prop('disabled', true); ") . " \$j(window).resize(); }\n";
	}
	/* {{/PRINTABLE}} */
	/* {{^PRINTABLE}} */
	$templateCode .= "\t\t\turl: '{{TABLE}}_autofill.php?rnd1=$rnd1&mfk={{FIELD}}&id=' + encodeURIComponent(\$j('#{{FIELD}}$rnd1').val()),\n";
	$templateCode .= "\t\t\tcontentType: 'application/x-www-form-urlencoded; charset=" . datalist_db_encoding . "',\n";
	$templateCode .= "\t\t\ttype: 'GET',\n";
	$templateCode .= "\t\t\tbeforeSend: function() { \$j('#{{FIELD}}$rnd1').prop('disabled', true); },\n";
	$templateCode .= "\t\t\tcomplete: function() { " . (($allowInsert || $allowUpdate) ? "\$j('#{{FIELD}}$rnd1').prop('disabled', false); " : "\$j('#{{FIELD}}$rnd1').prop('disabled', true); ") . " \$j(window).resize(); }\n";
	/* {{/PRINTABLE}} */
	$templateCode .= "\t\t});\n";
	$templateCode .= "\t};\n";
	if(!$dvprint) $templateCode .= "\tif(\$j('#{{FIELD}}_caption').length) \$j('#{{FIELD}}_caption').click(function() { {{FIELD}}_update_autofills$rnd1(); });\n";

	/* {{/RADIO}} */
	/* {{/AUTOFILLS}} */

	$templateCode.="});";
	$templateCode.="</script>";
	$templateCode .= $lookups;

	// handle enforced parent values for read-only lookup fields
	$filterField = Request::val('FilterField');
	$filterOperator = Request::val('FilterOperator');
	$filterValue = Request::val('FilterValue');
	// {{#ENFORCED_PARENTS}}
	if(isset($filterField[1]) && $filterField[1] == '{{ORDER}}' && ($filterOperator[1] ?? '') == '<=>')
		$templateCode .= HtmlTemplate::render("\n<input type=hidden name={{FIELD}} value=\"<%%VALUE%%>\">\n", ['VALUE' => $filterValue[1]]);
	// {{/ENFORCED_PARENTS}}

	// don't include blank images in lightbox gallery
	$templateCode = preg_replace('/blank.gif" data-lightbox=".*?"/', 'blank.gif"', $templateCode);

	// don't display empty email links
	$templateCode=preg_replace('/<a .*?href="mailto:".*?<\/a>/', '', $templateCode);

	/* default field values */
	$rdata = $jdata = get_defaults('{{TABLE}}');
	if($hasSelectedId) {
		$jdata = get_joined_record('{{TABLE}}', $selectedId);
		if($jdata === false) $jdata = get_defaults('{{TABLE}}');
		$rdata = $row;
	}
	$templateCode .= loadView('{{TABLE}}-ajax-cache', ['rdata' => $rdata, 'jdata' => $jdata]);

	// the stored values the form is drawn with: a save writes only what the person changed, and
	// tells when another person changed the same field meanwhile; a copy takes the others as stored
	if($hasSelectedId && ($allowUpdate || $form['showSaveAsCopy']) && !$dvprint) $templateCode .= stored_fingerprints_input('{{TABLE}}', $selectedId);

	// a save of this form that the server refused: what was typed goes back into the fields
	if($fieldsAreEditable) $templateCode .= typed_form_script('{{TABLE}}', ($hasSelectedId ? (string) $selectedId : ''));

	return $templateCode;
}
