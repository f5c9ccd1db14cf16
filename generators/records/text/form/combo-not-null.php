<?php
	$combo_{{FIELD}}->AllowNull = false;
