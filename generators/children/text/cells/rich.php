<?php echo safe_html($record[{{POSITION}}]); ?>
