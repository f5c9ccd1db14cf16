<?php echo nl2br(html_value($record[{{POSITION}}])); ?>
