<?php
			// {{REMOVE_ON_SUCCESS}}
			'removeOnRequest' => {{REMOVE_ON_REQUEST}},
			// {{REMOVE}}
			},
			'failure' => function($selected_id, $fileRemoved) {
				if($fileRemoved) return '';
				return existing_value({{TABLE}}, {{FIELD}}, $selected_id);
			},
