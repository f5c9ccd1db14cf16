<?php echo HtmlTemplate::render('<i class="glyphicon glyphicon-<%%ICON%%>"></i>', ['ICON' => (is_numeric($record[{{POSITION}}]) && $record[{{POSITION}}] != 0 ? 'check' : 'unchecked')]); ?>
