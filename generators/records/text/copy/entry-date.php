<?php
			{{DAY}} => ($row[{{FIELD}}] ? substr($row[{{FIELD}}], 8, 2) : ''),
			{{MONTH}} => ($row[{{FIELD}}] ? substr($row[{{FIELD}}], 5, 2) : ''),
			{{YEAR}} => ($row[{{FIELD}}] ? substr($row[{{FIELD}}], 0, 4) : ''),
