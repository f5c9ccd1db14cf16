<?php
			$sumRow .= HtmlTemplate::render('<td class="{{TABLE}}-{{FIELD}} text-<%%ALIGNMENT%%> sum"><%%SUM%%></td>', ['ALIGNMENT' => {{ALIGNMENT}}, 'SUM' => $row[{{INDEX}}]]);
