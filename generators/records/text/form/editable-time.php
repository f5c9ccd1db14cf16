<?php
		$jsEditable .= "\t\$j('#{{FIELD}}').addClass('always_shown').timepicker({ defaultTime: false, showSeconds: true, showMeridian: {{MERIDIAN}}, showInputs: false, minuteStep: Dravona.config.timeFieldMinutesStep || 5 }); Dravona.letTimeBeTyped('#{{FIELD}}');";
