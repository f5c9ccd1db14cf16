<?php
			$templateCode.="\n\tif(document.getElementById('{{FIELD}}EditLink')) { document.getElementById('{{FIELD}}EditLink').style.display='none'; }";
