#pragma once
// The administration area's settings page, its test-mail endpoint and the plugin installer.
// Their texts are fixed: they read nothing of the project.
#include <string>

namespace dravona {

class RunContext;

// What the settings form shows in the box of a stored secret (the SMTP password) instead of the
// secret itself; the settings page and the test-mail endpoint both take it back as "the stored one".
inline constexpr const char* kSettingsSecretKept = "__stored_secret_kept__";

std::string pageSettingsText();
std::string ajaxSendTestEmailText();
std::string pageInstallPluginText();

void DoPageSettings(RunContext& ctx);
void DoAjaxSendTestEmail(RunContext& ctx);
void DoPageInstallPlugin(RunContext& ctx);

}  // namespace dravona
