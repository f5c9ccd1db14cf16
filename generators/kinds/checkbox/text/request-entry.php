<?php
		'{{FIELD}}' => Request::checkBox('{{FIELD}}', ''),
