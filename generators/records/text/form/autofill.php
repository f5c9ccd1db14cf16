<?php
	// ajaxed auto-fill fields
	$templateCode .= '<script>';
	$templateCode .= '$j(function() {';

/* {{FIELDS}} */

	$templateCode.="});";
	$templateCode.="</script>";
