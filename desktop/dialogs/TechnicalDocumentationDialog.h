#pragma once
// Edits one technical documentation text (of the application, a table or a field).
#include <QDialog>
#include <string>

class QPlainTextEdit;

namespace dravona {

class ProgramSettings;

class TechnicalDocumentationDialog : public QDialog {
    Q_OBJECT
public:
    TechnicalDocumentationDialog(ProgramSettings& settings, const std::string& caption, const std::string& text, QWidget* parent = nullptr);
    // The edited text once OK was pressed; the text handed in otherwise.
    const std::string& text() const { return text_; }
    void cmdOK_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rememberSize();
    ProgramSettings& settings_;
    QPlainTextEdit* box_;
    std::string text_;
    bool loading_ = true;
};

// Line breaks of a stored text (CR LF, a lone CR, a lone LF) as CR LF.
std::string withCrLf(const std::string& text);

// Shows the editor for `text` with the caption "Technical documentation for <subject>" and returns
// the text to store: the edited one after OK, `text` with CR LF line breaks otherwise.
std::string editTechnicalDocumentation(ProgramSettings& settings, QWidget* owner, const std::string& text, const std::string& subject);

// Writes the preview page of a documentation text into the per-user cache folder and returns its
// path ("" when it cannot be written). The page is shown in a viewer that runs no script.
std::string showTechDocPreview(const std::string& text);

}  // namespace dravona
