<i class="glyphicon glyphicon-<?php echo (is_numeric($record[{{POSITION}}]) && $record[{{POSITION}}] != 0 ? 'check' : 'unchecked'); ?>"></i>
