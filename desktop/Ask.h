#pragma once
// The main window's questions and file choices, in one place so that window tests can answer them
// without a person: an answerer set here replaces the modal box or file dialog.
#include <QMessageBox>
#include <functional>
#include <map>
#include <string>

namespace dravona {

using QuestionAnswerer = std::function<QMessageBox::StandardButton(const QString& text)>;
using FileChooser = std::function<QString(bool save)>;
// Empty restores the real boxes and dialogs.
void setQuestionAnswerer(QuestionAnswerer answerer);
// The buttons of the last question asked, and the one it offered by default (what Enter chooses).
struct AskedButtons {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};
AskedButtons lastAskedButtons();
void setFileChooser(FileChooser chooser);

// A modal message box with the buttons given; returns the button chosen. `labels` gives some
// buttons a caption of their own.
QMessageBox::StandardButton ask(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                const std::map<QMessageBox::StandardButton, QString>& labels = {});
// Shows a message with an OK button.
void tell(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text);

// The project file dialogs: a path, or "" when cancelled.
std::string chooseProjectToOpen(QWidget* owner);
// The save dialog proposes the current file, else a file named after the project's DBName
// (characters other than letters, digits, '_', '-', '.' as '_') in the documents folder.
std::string chooseProjectToSave(QWidget* owner, const std::string& current, const std::string& dbName);
std::string proposedProjectFile(const std::string& current, const std::string& dbName, const std::string& folder);
// What the last save dialog proposed (also when a test answered it).
const std::string& lastSaveProposal();

// Pages of the maker's web site (DRAVONA_SITE_URL may name another site, ending with "/").
std::string makerSite();
std::string makerPage(const std::string& path);
// Opens an address in the default browser; a failure is not reported.
void openWebPage(const std::string& url);

}  // namespace dravona
