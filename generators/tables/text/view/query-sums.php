<?php
	// the column sums, read with the record count
	$x->QuerySums = {{SUM_EXPRESSIONS}};
