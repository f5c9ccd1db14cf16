<?php
	function reIndex(&$arr) {
		$i = 1;
		$new = [];
		foreach($arr as $n => $v) {
			$new[$i] = $n;
			$i++;
		}
		return $new;
	}
