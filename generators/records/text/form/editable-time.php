<?php
		$jsEditable .= "\t\$j('#{{FIELD}}').addClass('always_shown').timepicker({ defaultTime: false, showSeconds: true, showMeridian: {{MERIDIAN}}, showInputs: false, disableFocus: true, minuteStep: Dravona.config.timeFieldMinutesStep || 5 });";
