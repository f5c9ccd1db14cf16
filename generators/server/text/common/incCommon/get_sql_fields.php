<?php
	function get_sql_fields($table_name) {
		$sql_fields = [
{{SQL_FIELDS}}		];

		if(isset($sql_fields[$table_name])) return $sql_fields[$table_name];

		return false;
	}
