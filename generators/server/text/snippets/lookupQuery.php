<?php
	#########################################################
	function lookupQuery($tn, $lookupField) {
		/*
			This is the query accessible from the 'Advanced' window under the 'Lookup field' tab in Dravona.
			For auto-fill lookups, this is the same as the query of the main lookup field, except the second
			column is replaced by the caption of the auto-fill lookup field.
		*/
		$lookupQuery = [
{{LOOKUPS}}
		];

		return $lookupQuery[$tn][$lookupField] ?? null;
	}

