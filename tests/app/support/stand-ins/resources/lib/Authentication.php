<?php
	// Stand-in used only by the configuration round-trip test: an application without tenants.
	class Authentication {
		public static function tenantIdPadded() { return ''; }
	}
