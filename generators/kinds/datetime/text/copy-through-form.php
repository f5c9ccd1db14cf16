<?php
				// {{#DATE_PARTS}}
				'{{FIELD}}Day' => ($row['{{FIELD}}'] ? substr($row['{{FIELD}}'], 8, 2) : ''),
				'{{FIELD}}Month' => ($row['{{FIELD}}'] ? substr($row['{{FIELD}}'], 5, 2) : ''),
				'{{FIELD}}Year' => ($row['{{FIELD}}'] ? substr($row['{{FIELD}}'], 0, 4) : ''),
				// {{/DATE_PARTS}}
				// {{#TYPED_TIMESTAMP}}
				'{{FIELD}}' => Request::typedTimestamp($row['{{FIELD}}']),
				// {{/TYPED_TIMESTAMP}}
