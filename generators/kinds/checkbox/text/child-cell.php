<?php echo HtmlTemplate::render('<i class="glyphicon glyphicon-<%%ICON%%>"></i>', ['ICON' => (CheckBoxValue::ticked($record[{{POSITION}}]) ? 'check' : 'unchecked')]); ?>
