<?php
			{{KEY}} => $row[{{FIELD}}],
