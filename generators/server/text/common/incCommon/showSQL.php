<?php
	/**
	 * Whether the SQL of the current page may be shown
	 *
	 * @return bool true when the project allows it and an administrator is signed in
	 */
	function showSQL() {
		$allowAdminShowSQL = {{ALLOW_ADMIN_SHOW_SQL}};
		return $allowAdminShowSQL && getLoggedAdmin() !== false;
	}
