<?php
		// {{#FIXED_DATE}}
		'{{FIELD}}' => parseMySQLDate('', {{DEFAULT}}),
		// {{/FIXED_DATE}}
		// {{#TIME}}
		'{{FIELD}}' => Request::time('{{FIELD}}', {{DEFAULT}}, {{TWELVE_HOURS}}),
		// {{/TIME}}
		// {{#DATETIME}}
		'{{FIELD}}' => Request::datetime('{{FIELD}}', {{DEFAULT}}),
		// {{/DATETIME}}
		// {{#DATETIME_WITH_DEFAULT}}
		'{{FIELD}}' => Request::datetime('{{FIELD}}', parseMySQLDateTime('', {{DEFAULT}})),
		// {{/DATETIME_WITH_DEFAULT}}
		// {{#DATETIME_LOOKUP}}
		'{{FIELD}}' => mysql_datetime(Request::lookup('{{FIELD}}', {{DEFAULT}})),
		// {{/DATETIME_LOOKUP}}
		// {{#DATETIME_AUTO_FILL}}
		'{{FIELD}}' => mysql_datetime(Request::lookup('{{MAIN}}')),
		// {{/DATETIME_AUTO_FILL}}
		// {{#DATE}}
		'{{FIELD}}' => Request::dateComponents('{{FIELD}}', {{DEFAULT}}),
		// {{/DATE}}
		// {{#DATE_WITH_DEFAULT}}
		'{{FIELD}}' => Request::dateComponents('{{FIELD}}', parseMySQLDate({{DEFAULT}}, {{DEFAULT}})),
		// {{/DATE_WITH_DEFAULT}}
		// {{#TIMESTAMP}}
		'{{FIELD}}' => Request::timestamp('{{FIELD}}', {{DEFAULT}}),
		// {{/TIMESTAMP}}
		// {{#TIMESTAMP_WITH_DEFAULT}}
		'{{FIELD}}' => Request::timestamp('{{FIELD}}', parseMySQLDateTime('', {{DEFAULT}})),
		// {{/TIMESTAMP_WITH_DEFAULT}}
