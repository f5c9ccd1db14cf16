#pragma once
// The one QApplication of the window tests, created on first use.
#include <QApplication>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

QApplication& testApplication();

namespace dravona {
struct DesktopProject;
class ProgramSettings;
// The open project, generation state and settings that the window tests hand to the windows they
// make, as the desktop hands its own to its main window.
DesktopProject& testDesktop();
// The settings of testDesktop(): each test points them at a file of its own (freshDesignerFolder).
ProgramSettings& testSettings();
}  // namespace dravona

// A fresh folder for the current test, named after it, holding the program's settings file; the
// settings say: no start dialog, no update check, and no browser is opened. The installation is the
// source tree's and the command line is empty.
std::filesystem::path freshDesignerFolder(const std::string& prefix);

// The whole of a file, as bytes.
inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
