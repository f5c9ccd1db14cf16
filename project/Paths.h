#pragma once
// Where the program finds its own files: the installation folder it runs beside, the user's
// configuration and cache folders.
#include <string>

namespace dravona {

// $DRAVONA_HOME when set, else the folder `installation` beside the executable. No final '/'.
std::string installationFolder();
// Overrides the installation folder (tests, the command line); empty restores the default.
void setInstallationFolder(const std::string& folder);

// $XDG_CONFIG_HOME/dravona, else ~/.config/dravona. Not created here.
std::string configFolder();
// $XDG_CACHE_HOME/dravona, else ~/.cache/dravona. Not created here.
std::string cacheFolder();

// Creates `folder` and its parents with mode 0700 for the new ones; true when it exists afterwards.
bool makePrivateFolder(const std::string& folder);

}  // namespace dravona
