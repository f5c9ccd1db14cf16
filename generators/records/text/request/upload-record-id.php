<?php
			'id' => $selected_id,
