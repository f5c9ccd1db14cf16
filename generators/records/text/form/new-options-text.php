<?php
		$combo_{{FIELD}}->SelectedText = (isset($filterField[1]) && $filterField[1] == '{{ORDER}}' && ($filterOperator[1] ?? '') == '<=>' ? $filterValue[1] : entitiesToUTF8({{DEFAULT_LITERAL}}));
