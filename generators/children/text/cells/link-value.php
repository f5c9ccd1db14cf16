<?php echo $cleaner->xss_clean($record[{{POSITION}}]); ?>
