<?php
			$templateCode.="\n\tif(document.getElementById('{{FIELD}}Edit')) { document.getElementById('{{FIELD}}Edit').style.display='inline'; }";
