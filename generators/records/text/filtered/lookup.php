<?php
		{{FIELD}} => [{{PARENT_TABLE}}, {{PARENT_FIELD}}, [{{FILTERERS}}]],
