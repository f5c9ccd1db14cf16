#pragma once
// What the programs share that drive the designer's windows on their own (the window benchmark, the
// screenshots): the desktop's questions printed and answered No, and program settings of their own.
#include <unistd.h>

#include <QMessageBox>
#include <QString>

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

// A fresh temporary folder named after `name`, for the program's own settings (so that the user's
// are neither read nor changed); "" when none could be made.
inline std::string freshFolder(const std::string& name) {
    std::string folder = "/tmp/" + name + "-XXXXXX";
    return ::mkdtemp(folder.data()) ? folder : std::string();
}

// Settings that open no start dialog and check for no update.
inline void quietSettings(ProgramSettings& settings) {
    settings.saveSetting("No Startup", "1");
    settings.saveSetting("CheckForUpdates", "0");
}

}  // namespace dravona::tool
