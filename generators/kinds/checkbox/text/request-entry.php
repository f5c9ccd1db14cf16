<?php
		'{{FIELD}}' => CheckBoxValue::requested('{{FIELD}}', ''),
