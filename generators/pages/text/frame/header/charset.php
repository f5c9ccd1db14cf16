		<meta charset="<?php echo datalist_db_encoding; ?>">
