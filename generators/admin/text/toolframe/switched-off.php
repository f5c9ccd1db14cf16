<?php
	exit('Access denied'); // the application's project switched this tool off
