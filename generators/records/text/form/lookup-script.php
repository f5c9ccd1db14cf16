<?php

	ob_start();
	?>

	<script>
		// initial lookup values
		/* {{INITIAL_VALUES}} */

		$j(function() {
			setTimeout(function() {
				/* {{FIRST_LOADS}} */
			}, 50); /* we need to slightly delay client-side execution of the above code to allow Dravona.ajaxCache to work */
		});
		/* {{FUNCTIONS}} */
	</script>
	<?php

	$lookups = str_replace('__RAND__', $rnd1, ob_get_clean());

