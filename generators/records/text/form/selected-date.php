<?php
		$combo_{{FIELD}}->DefaultDate = $row[{{FIELD_LITERAL}}];
