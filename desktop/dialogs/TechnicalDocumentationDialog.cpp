#include "desktop/dialogs/TechnicalDocumentationDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>

#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/DialogSupport.h"
#include "project/Paths.h"
#include "project/Settings.h"

namespace dravona {

namespace {
constexpr int twipsPerPixel = 15;
constexpr int minimumPixels = 200;

int settingPixels(ProgramSettings& settings, const char* name, const char* fallback) {
    const std::string v = settings.RegisteryGetSetting(name, fallback);
    try {
        return std::stoi(v) / twipsPerPixel;
    } catch (...) {
        return 0;
    }
}
}  // namespace

std::string withCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

TechnicalDocumentationDialog::TechnicalDocumentationDialog(ProgramSettings& settings, const std::string& caption,
                                                           const std::string& text, QWidget* parent)
    : QDialog(parent), settings_(settings), text_(text) {
    setObjectName("frmTechnicalDocumentation");
    auto* layout = new QVBoxLayout(this);
    box_ = new QPlainTextEdit(this);
    box_->setObjectName("txtTechnicalDocumentation");
    box_->installEventFilter(this);
    box_->setTabChangesFocus(true);
    layout->addWidget(box_, 1);
    auto* hint = new QLabel("HTML tags allowed. Ctrl + TAB to insert a tab character.", this);
    hint->setObjectName("lblHTMLOK");
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    addOkCancel(this, layout, {"&OK", "cmdOK"}, {"&Cancel", "cmdCancel"}, true, [this] { cmdOK_Click(); });
    setMinimumSize(minimumPixels, minimumPixels);
    translateUI(this);
    setWindowTitle(QString::fromStdString(caption));
    // The box shows line breaks as such; CR LF comes back on OK.
    QString shown = QString::fromStdString(text);
    shown.replace("\r\n", "\n");
    box_->setPlainText(shown);
    resize(std::max(minimumPixels, settingPixels(settings_, "frmTechnicalDocumentationWidth", "9000")),
           std::max(minimumPixels, settingPixels(settings_, "frmTechnicalDocumentationHeight", "6000")));
    loading_ = false;
}

void TechnicalDocumentationDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!loading_) rememberSize();
}

void TechnicalDocumentationDialog::done(int result) {
    rememberSize();  // a window never shown gets no resize event
    QDialog::done(result);
}

void TechnicalDocumentationDialog::rememberSize() {
    settings_.setting("frmTechnicalDocumentationWidth", std::to_string(width() * twipsPerPixel));
    settings_.setting("frmTechnicalDocumentationHeight", std::to_string(height() * twipsPerPixel));
}

bool TechnicalDocumentationDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_A && mods == Qt::ControlModifier) {
            box_->selectAll();
            return true;
        }
        if (key->key() == Qt::Key_Tab && mods == Qt::ControlModifier) {
            box_->textCursor().insertText("\t");
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TechnicalDocumentationDialog::cmdOK_Click() {
    text_ = withCrLf(boxText(box_).toStdString());
    accept();
}

std::string editTechnicalDocumentation(ProgramSettings& settings, QWidget* owner, const std::string& text, const std::string& subject) {
    const std::string normalised = withCrLf(text);
    TechnicalDocumentationDialog dialog(settings, "Technical documentation for " + subject, normalised, owner);
    dialog.exec();
    return dialog.text();
}

std::string showTechDocPreview(const std::string& text) {
    const std::string folder = cacheFolder() + "/tmp";
    if (!makePrivateFolder(folder)) return {};
    const std::string file = folder + "/tech-documentation.html";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return {};
    out << text;
    return out ? file : std::string();
}

}  // namespace dravona
