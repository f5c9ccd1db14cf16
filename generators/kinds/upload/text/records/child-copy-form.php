<?php
				'{{FIELD}}' => '',
