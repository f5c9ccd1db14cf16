#pragma once
// The one QApplication of the window tests, created on first use.
#include <QApplication>

#include <filesystem>
#include <string>

QApplication& testApplication();

// A fresh folder for the current test, named after it, holding the program's settings file; the
// settings say: no start dialog, no update check, and no browser is opened. The installation is the
// source tree's and the command line is empty.
std::filesystem::path freshDesignerFolder(const std::string& prefix);
