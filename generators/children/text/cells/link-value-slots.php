, 'TEXT' => SafeHtml::lines($record[{{POSITION}}])
