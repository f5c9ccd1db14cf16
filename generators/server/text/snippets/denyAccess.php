<?php
	#########################################################
	function denyAccess($msg = null) {
		@header(($_SERVER['SERVER_PROTOCOL'] ?? 'HTTP/1.1') . ' 403 Access Denied');
		die($msg);
	}
