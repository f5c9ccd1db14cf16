#include "desktop/Ask.h"

#include "project/OutputFolders.h"

#include <QDesktopServices>
#include <QAbstractButton>
#include <QFileDialog>
#include <cctype>
#include <QUrl>
#include <cstdlib>

namespace dravona {

namespace {
QuestionAnswerer answerer_;
AskedButtons lastAsked_;
FileChooser chooser_;
const char* const projectFilter = "Dravona XML Project (*.vnx)";
}  // namespace

void setQuestionAnswerer(QuestionAnswerer answerer) { answerer_ = std::move(answerer); }
void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
AskedButtons lastAskedButtons() { return lastAsked_; }

QMessageBox::StandardButton ask(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                const std::map<QMessageBox::StandardButton, QString>& labels) {
    lastAsked_ = {buttons, defaultButton};
    if (answerer_) return answerer_(text);
    QMessageBox box(icon, title, text, buttons, owner);
    box.setObjectName("askBox");
    for (const auto& [button, caption] : labels)
        if (QAbstractButton* b = box.button(button)) b->setText(caption);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void tell(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text) {
    ask(owner, icon, title, text, QMessageBox::Ok);
}

std::string chooseProjectToOpen(QWidget* owner) {
    if (chooser_) return chooser_(false).toStdString();
    return QFileDialog::getOpenFileName(owner, "Open Dravona Project", {}, projectFilter).toStdString();
}

std::string proposedProjectFile(const std::string& current, const std::string& dbName, const std::string& folder) {
    if (!current.empty()) return current;
    std::string name;
    for (unsigned char c : dbName) name += std::isalnum(c) || c == '_' || c == '-' || c == '.' ? static_cast<char>(c) : '_';
    if (name.find_first_not_of("._") == std::string::npos) name = "project";
    return (folder.empty() ? std::string() : folder + "/") + name + ".vnx";
}

namespace {
std::string lastProposal_;
}

const std::string& lastSaveProposal() { return lastProposal_; }

std::string chooseProjectToSave(QWidget* owner, const std::string& current, const std::string& dbName) {
    lastProposal_ = proposedProjectFile(current, dbName, GetDocsFolder());
    if (chooser_) return chooser_(true).toStdString();
    QString path = QFileDialog::getSaveFileName(owner, "Save Dravona Project", QString::fromStdString(lastProposal_),
                                                projectFilter);
    if (!path.isEmpty() && !path.endsWith(".vnx", Qt::CaseInsensitive)) path += ".vnx";
    return path.toStdString();
}

std::string makerSite() {
    const char* site = std::getenv("DRAVONA_SITE_URL");
    return site && *site ? site : "https://dravona.org/";
}

std::string makerPage(const std::string& path) { return makerSite() + path; }

void openWebPage(const std::string& url) {
    if (std::getenv("DRAVONA_NO_BROWSER")) return;
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

}  // namespace dravona
