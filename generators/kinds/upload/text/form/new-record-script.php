<?php
			/* {{#EDIT}} */
			$templateCode.="\n\tif(document.getElementById('{{FIELD}}Edit')) { document.getElementById('{{FIELD}}Edit').style.display='inline'; }";
			/* {{/EDIT}} */
			$templateCode.="\n\tif(document.getElementById('{{FIELD}}EditLink')) { document.getElementById('{{FIELD}}EditLink').style.display='none'; }";
