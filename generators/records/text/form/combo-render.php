<?php
	$combo_{{FIELD}}->Render();
