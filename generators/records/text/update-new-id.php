<?php
	$data['selectedID'] = $data['{{PK}}'];
	$newID = $data['{{PK}}'];
