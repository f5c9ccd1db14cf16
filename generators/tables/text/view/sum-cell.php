<?php
			$sumRow .= '<td class="{{TABLE}}-{{FIELD}} text-' . {{ALIGNMENT}} . ' sum">' . html_attr($row[{{INDEX}}]) . '</td>';
