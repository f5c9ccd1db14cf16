#pragma once
// What the property dialogs share: reading numbers typed into their boxes, questions and help that
// tests can answer, opening a help page in the browser, and the frame of the field option dialogs
// (the field handed over, caption, OK/Cancel/Esc, F1 help, the editor refreshed on close).
#include <QDialog>
#include <QLabel>
#include <QString>
#include <functional>
#include <string>

#include "model/MyField.h"
#include "project/ErrorReport.h"
#include "desktop/DesktopProject.h"

class QBoxLayout;
class QPushButton;
class QWidget;

namespace dravona {

// The leading decimal number of a text: blanks before it are skipped, reading stops at the first
// character that cannot continue the number, a text without one reads as 0.
double leadingNumber(const QString& text);
// A size typed into a box: the leading number rounded down, its sign dropped, and limited to
// 0..`maximum` (a larger number is stored as the maximum, never wrapped).
int sizeFromText(const QString& text, int maximum = 32767);
// Kilobytes typed into a box as a byte count: the leading number times 1024, rounded half to even,
// limited to the range of a 32-bit signed integer.
int kilobytesFromText(const QString& text);

// A label (text or picture) that acts on a click, with the hand cursor.
class ClickLabel : public QLabel {
public:
    ClickLabel(const QString& text, std::function<void()> click, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> click_;
};

// OK and Cancel at the right end of a row appended to `layout`: OK runs `onOk`, Cancel rejects.
struct ButtonText {
    const char* caption;
    const char* objectName;
};
QPushButton* addOkCancel(QDialog* dialog, QBoxLayout* layout, ButtonText ok, ButtonText cancel, bool okIsDefault,
                         std::function<void()> onOk);

// A question with Yes and No; answers true for Yes. Tests answer through setQuestionAnswerer.
bool askYesNo(QWidget* owner, const std::string& text, const std::string& title = {},
              MessageIcon icon = MessageIcon::Information, bool withIcon = true);

// Shows a help topic in the help window (the main window installs the viewer).
void setHelpViewer(std::function<void(const std::string& topic)> viewer);
void showHelpTopic(const std::string& topic);
// Shows a help topic in the editor's help pane (the editor installs it).
void setHelpPane(std::function<void(const std::string& topic)> pane);
void showHelpInPane(const std::string& topic);

// Opens an http or https address in the browser; anything else is ignored, as are failures.
void openWebAddress(const std::string& address);

// The frame of the field option dialogs. The dialog reads `f` while it loads and writes it only in
// its OK handler; the caption is the design caption followed by " for <table> > <field>". Esc and
// the close box are Cancel. F1 on a control that carries a "helpTopic" property opens that topic.
// OK pressed while every control still shows what it showed when the dialog first appeared changes
// nothing: the field keeps every setting it had when the dialog opened and the project stays saved.
class FieldOptionsDialog : public QDialog {
    Q_OBJECT
    // The open project the window works on.
    OpenedProject& project_;

public:
    FieldOptionsDialog(OpenedProject& project, MyField& field, const QString& designCaption, QWidget* parent);

    MyField& f;
    // True when loading failed and the dialog is not to be shown.
    bool failedToLoad() const { return failedToLoad_; }
    // Cancel, Esc and the close box: the field is put back as it was when the dialog opened (what
    // the dialog set while it loaded included).
    void reject() override;
    void restoreOpenedField();

protected:
    bool failedToLoad_ = false;
    // Marks `control` as opening `topic` on F1; failures are reported as "<objectName>_KeyDown".
    void setHelpTopic(QWidget* control, const std::string& topic);
    // Grows the window to what it now shows (after options appeared), never shrinking it.
    void growToFit();
    // Clears the saved flag and closes with Accepted; with nothing changed in the dialog, puts the
    // field back as it was when the dialog opened and closes with Accepted.
    void acceptWritten();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What the dialog's controls show: their states, one after the other.
    QString shownState() const;
    MyField opened_;
    QString shownFirst_;
    bool shown_ = false;
};

// Remembers what a dialog's controls showed when it first appeared, so that its OK can tell
// whether the person changed anything. Watches the dialog's first Show.
class FirstShown : public QObject {
public:
    explicit FirstShown(QWidget* dialog);
    // True once the dialog was shown and every control shows what it showed then.
    bool unchanged() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* dialog_;
    QString state_;
    bool shown_ = false;
};

// What the value controls among `dialog`'s children show (check boxes, radio buttons, lists, text
// boxes), one after the other; equal texts mean the person changed nothing.
QString shownStateOf(const QWidget* dialog);
// The width a window's title bar needs to show its whole title.
int titleBarWidth(const QWidget* window);

// Opens a media dialog of the field page the way the page does: the dialog is shown without blocking
// the program, but the main window takes no input while it is open; when it closes in any way
// `refresh` runs (the field's tree node and page are filled again). `option` is the selected
// media option (0 link, 1 image, 2 file upload, 3 map, 4 video; anything else the link). Returns
// the dialog, which deletes itself when closed.
QDialog* openMediaDialog(ProgramSettings& settings, OpenedProject& project, QWidget* mainWindow, MyField& field, int option, std::function<void()> refresh);

}  // namespace dravona
