#pragma once
// What the programs share that drive the designer's windows on their own (the window benchmark, the
// screenshots): the desktop's questions printed and answered No, and program settings of their own.
#include <unistd.h>

#include <QMessageBox>
#include <QString>

#include <filesystem>
#include <iostream>
#include <string>

#include "desktop/Ask.h"
#include "project/Settings.h"

namespace dravona::tool {

// Every question the desktop asks is printed and answered No.
inline void answerQuestionsNo() {
    setQuestionAnswerer([](const QString& text) {
        std::cerr << "question: " << text.toStdString() << "\n";
        return QMessageBox::No;
    });
}

// A fresh folder named after `name` inside `parent` (by default the temporary folder of the
// environment, TMPDIR when set), for the program's own settings, so that the user's are neither read
// nor changed. The folder and what was written in it go when the object does; path() is "" when none
// could be made.
class FreshFolder {
public:
    explicit FreshFolder(const std::string& name, std::filesystem::path parent = {}) {
        std::error_code error;
        if (parent.empty()) parent = std::filesystem::temp_directory_path(error);
        std::string folder = (parent / (name + "-XXXXXX")).string();
        if (!error && ::mkdtemp(folder.data())) path_ = folder;
    }
    ~FreshFolder() {
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Settings that open no start dialog and check for no update.
inline void quietSettings(ProgramSettings& settings) {
    settings.saveSetting("No Startup", "1");
    settings.saveSetting("CheckForUpdates", "0");
}

}  // namespace dravona::tool
