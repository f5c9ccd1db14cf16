<?php
/**
 * Addresses of an outside multi-tenant service. An application that defines
 * MULTI_TENANTS as true in hooks/__bootstrap.php also defines SAAS_URL (the
 * service's base address) and may define TENANT_ID; without SAAS_URL every
 * address falls back to the application's own page.
 */
class SaaS {
	public static function tenantId() {
		if(!defined('TENANT_ID')) return '';
		return preg_replace('/[^A-Za-z0-9_]/', '', (string) TENANT_ID);
	}

	public static function loginUrl() { return self::url('login', 'index.php?signIn=1'); }

	public static function signupUrl() { return self::url('signup', 'membership_signup.php'); }

	public static function passResetUrl() { return self::url('password-reset', 'membership_passwordReset.php'); }

	public static function profileUrl() { return self::url('profile', 'membership_profile.php'); }

	private static function url($servicePath, $localPage) {
		if(defined('SAAS_URL') && preg_match('/^https?:\/\//i', SAAS_URL)) {
			$url = rtrim(SAAS_URL, '/') . '/' . $servicePath;
			$tenant = self::tenantId();
			return $tenant === '' ? $url : $url . '?tenant=' . urlencode($tenant);
		}
		return function_exists('application_url') ? application_url($localPage) : $localPage;
	}
}
