<?php
		{{FIELD}} => {{VALUE}},
