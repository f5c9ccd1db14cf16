#pragma once
// The theme style sheets installed with the program, listed once at start-up for the theme dialog.
#include <string>
#include <vector>

namespace dravona {

// File names of the listed theme style sheets, with extension ("bootstrap.css"), and at the same
// positions the names shown to the user ("Bootstrap").
struct ThemeList {
    std::vector<std::string> themeFiles;
    std::vector<std::string> themeNames;
};

// The name shown for a theme file: every ".css" removed (exact case), "-" and "_" turned into
// blanks, the first character in upper case.
std::string themeDisplayName(const std::string& fileName);

// True for the add-on and withdrawn sheets that are no themes of their own (exact case).
bool isSkippedThemeFile(const std::string& fileName);

// The theme files of `folder`: regular files whose name ends in ".css" (any case) and that are not
// skipped, sorted by name without regard to case (ties by exact name). A missing folder gives none.
std::vector<std::string> listThemeFiles(const std::string& folder);

// The themes of files/resources/initializr/css of the installation folder.
ThemeList loadThemeList();

}  // namespace dravona
