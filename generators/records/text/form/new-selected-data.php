<?php
		$combo_{{FIELD}}->SelectedData = {{VALUE}};
