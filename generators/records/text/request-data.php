<?php
	// {{#FILLED_BY_FILTERER}}
	// automatic {{FIELD}} if passed as filterer; a copy of a stored record keeps its source's, which
	// the form does not let the person change
	if(Request::val('filterer_{{FIELD}}')) {
		$_REQUEST['{{FIELD}}'] = Request::val('filterer_{{FIELD}}');
	}
	// {{#KEPT_BY_COPY}}
	elseif(strlen($copy_source_id)) {
		$_REQUEST['{{FIELD}}'] = (string) existing_value('{{TABLE}}', '{{FIELD}}', $copy_source_id);
	}
	// {{/KEPT_BY_COPY}}

	// {{/FILLED_BY_FILTERER}}
	// refusals name each field by its caption
	Request::useCaptions(array_map(function($field) { return $field['info']['caption'] ?? ''; }, get_table_fields('{{TABLE}}')));
	$data = [
		// {{#FIELDS}}
		// {{#AUTOMATIC}}
		'{{FIELD}}' => parseCode({{CODE}}, {{ON_INSERT}}{{#RAW}}, {{RAW_MODE}}{{/RAW}}),
		// {{/AUTOMATIC}}
		// {{KIND_ENTRY}}
		// {{#MULTIPLE_CHOICE}}
		'{{FIELD}}' => Request::multipleChoice('{{FIELD}}', {{DEFAULT}}),
		// {{/MULTIPLE_CHOICE}}
		// {{#AUTO_FILL}}
		'{{FIELD}}' => Request::lookup('{{MAIN}}'),
		// {{/AUTO_FILL}}
		// {{#LOOKUP}}
		'{{FIELD}}' => Request::lookup('{{FIELD}}', {{DEFAULT}}),
		// {{/LOOKUP}}
		// {{#VALUE}}
		'{{FIELD}}' => Request::val('{{FIELD}}', {{DEFAULT}}),
		// {{/VALUE}}
		// {{/FIELDS}}
	];
	// {{#FILLED_BY_FILTERER}}

	// automatic {{FIELD}} if passed as filterer, or the copied record's (unless automatic)
	if(Request::val('filterer_{{FIELD}}')) {
		$data['{{FIELD}}'] = Request::val('filterer_{{FIELD}}');
	}
	// {{#KEPT_BY_COPY}}
	elseif(strlen($copy_source_id)) {
		$data['{{FIELD}}'] = (string) existing_value('{{TABLE}}', '{{FIELD}}', $copy_source_id);
	}
	// {{/KEPT_BY_COPY}}
	// {{/FILLED_BY_FILTERER}}

	// {{#UPDATING}}
	// a form that says which fields the person changed has only those written; the others keep the
	// values the record holds (see edited_fields())
	$edited = edited_fields('{{TABLE}}', $selected_id, $data, [{{ALWAYS_WRITTEN}}], [
		// {{#FOLLOWS}}
		'{{FIELD}}' => [{{LEADERS}}],
		// {{/FOLLOWS}}
	]);
	$data = $edited['data'];
	$written_fields = $edited['written'];

	// {{/UPDATING}}
	// {{^UPDATING}}
	// a copy of a stored record: the fields the person did not change are copied as the source
	// record holds them (see copied_fields())
	$copy = copied_fields('{{TABLE}}', $copy_source_id, $data, [{{COPIED}}], [
		// {{#FOLLOWS}}
		'{{FIELD}}' => [{{LEADERS}}],
		// {{/FOLLOWS}}
	]);
	$data = $copy['data'];
	$written_fields = $copy['written'];

	// {{/UPDATING}}
	// numbers as the person may write them (1,234.50), as stored
	$data = field_number_readings('{{TABLE}}', $data);
	// a refused value or file changes nothing and says why
	$input_errors = Request::inputErrors($data);
	// numbers outside the limits of their fields
	$input_errors += field_range_errors('{{TABLE}}', $data{{#UPDATING}}, stored_record('{{TABLE}}', $selected_id){{/UPDATING}});
	// lookup values outside what the lookup offers the member (its query, the parent's permissions)
	$input_errors += lookup_value_errors('{{TABLE}}', $data, {{#UPDATING}}$selected_id{{/UPDATING}}{{^UPDATING}}null{{/UPDATING}});
	// options outside their field's list
	$input_errors += choice_errors('{{TABLE}}', $data, {{#UPDATING}}$selected_id{{/UPDATING}}{{^UPDATING}}null{{/UPDATING}});
	// only what is written is checked{{#UPDATING}}; a field another person changed meanwhile is refused{{/UPDATING}}
	$input_errors = written_part($input_errors, $written_fields){{#UPDATING}} + $edited['conflicts']{{/UPDATING}};
	if($input_errors) {
		UploadedFile::discardWritten();
		$field_errors = $input_errors;
		$error_message = implode(' ', $input_errors);
		return false;
	}

	// {{#UPDATING}}
	// the fields that need a value, as every writer of a record asks (the record's rules): refused as
	// an insert refuses them, the form's message naming each field
	if($required = RecordRules::requiredErrors('{{TABLE}}', written_part($data, $written_fields), true)) {
		UploadedFile::discardWritten();
		$field_errors = $required;
		$error_message = reset($required);
		return false;
	}

	// {{/UPDATING}}
	// {{#CHECKS_FILTERED_LOOKUPS}}
	// a filtered lookup's value must belong to the values of the lookups that filter it
	if(!filtered_lookups_fit($data, written_part([
		// {{#FILTERED_LOOKUPS}}
		'{{FIELD}}' => [{{PARENT_TABLE}}, {{PARENT_FIELD}}, [{{FILTERERS}}]],
		// {{/FILTERED_LOOKUPS}}
	], $written_fields))) {
		$error_message = $Translation['lookup value outside its filter'];
		return false;
	}

	// {{/CHECKS_FILTERED_LOOKUPS}}
