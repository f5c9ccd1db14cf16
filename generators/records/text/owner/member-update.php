<?php
	// mm: update record update timestamp
	set_record_owner('{{TABLE}}', $selected_id);
