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
	// a refused value or file changes nothing and says why: what the form sent that could not be
	// read, and the values that the record's rules refuse (the limits of the fields, the lookups'
	// and option lists' values, a filtered lookup's fit to the lookups that filter it, the fields
	// that need a value), as every writer of a record asks them; only what is written is
	// checked{{#UPDATING}}, and a field another person changed meanwhile is refused{{/UPDATING}}
	$input_errors = written_part(Request::inputErrors($data), $written_fields) +
		RecordRules::valueErrors('{{TABLE}}', $data, {{#UPDATING}}$selected_id{{/UPDATING}}{{^UPDATING}}null{{/UPDATING}}, ['written' => $written_fields]){{#UPDATING}} + $edited['conflicts']{{/UPDATING}};
	if($input_errors) {
		UploadedFile::discardWritten();
		$field_errors = $input_errors;
		$error_message = implode(' ', $input_errors);
		return false;
	}

