<?php
			$sumRow .= '<td class="{{TABLE}}-{{FIELD}} sum"></td>';
