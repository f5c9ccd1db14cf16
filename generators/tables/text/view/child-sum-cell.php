<?php
			$sumRow .= '<td class="child-{{CHILD}}-{{LOOKUP}} child-records-info sum"></td>';
