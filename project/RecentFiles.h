#pragma once
// The recent-projects list as the windows show it: the File menu's shortened entries and the start
// dialog's last project.
#include <string>

namespace dravona {

class ProgramSettings;

// Number of entries of the list (settings recentFile0 .. recentFile15).
constexpr int recentFilesCount = 16;

// A path of at most 40 characters as it stands; a longer one as the start of the path, ".../" and
// the file name (40 characters in all) when the file name has fewer than 36 characters, else the
// file name alone. A long path without any "/" stands whole.
std::string shortRecentPath(const std::string& path);
// The caption of File menu entry n (0-based): "&", n + 1, a blank and the shortened path.
std::string recentMenuCaption(int n, const std::string& path);

// The most recent of recentFile0 .. recentFile9 that names an existing file; `index` receives its
// number. Empty (index -1) when none does.
std::string lastExistingProject(ProgramSettings& settings, int& index);
// A path of at most 50 characters as it stands, a longer one as its first 10 characters, "..." and
// its last 37.
std::string shortStartPath(const std::string& path);

}  // namespace dravona
