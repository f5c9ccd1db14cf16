, 'TITLE' => $record[{{POSITION}}]
