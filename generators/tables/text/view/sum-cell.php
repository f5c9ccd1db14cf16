<?php
			$sumRow .= '<td class="{{TABLE}}-{{FIELD}} text-' . {{ALIGNMENT}} . ' sum {{KIND}}">' . html_attr($row[{{INDEX}}]) . '</td>';
