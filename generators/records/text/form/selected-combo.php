<?php
		$combo_{{FIELD}}->SelectedData = $row[{{FIELD_LITERAL}}];
