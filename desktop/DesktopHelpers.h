#pragma once
// Small Qt helpers of the desktop: the message-box error sink, the local preview opener, interface
// translation of a window, the clipboard, pictures, layout and the folder picker.
#include <QString>
#include <string>

#include "project/ErrorReport.h"

class QLabel;
class QPlainTextEdit;
class QObject;
class QWidget;

namespace dravona {

class ProgramSettings;

// Shows every core message as a modal message box with its icon and title.
class MessageBoxErrorSink : public ErrorSink {
public:
    void show(const Message& message) override;
};

// The desktop's messages: its windows show theirs here and hand it to the core for the core's own.
// It passes every message on to the sink put in its place (message boxes while the desktop runs, a
// capturing sink in tests; standard error while there is none).
ErrorSink& desktopMessages();
void setDesktopMessages(ErrorSink* target);

// Opens the generated application of `outputFolder` in the default browser when the settings give
// a base URL and document root above it; a failure shows "Error ... in procedure openAppPreview".
void openAppPreview(ProgramSettings& settings, const std::string& outputFolder);

// Replaces the captions of the window's controls by those of the interface-language file. Controls
// are found by objectName below `window` (named like the window's objectName in the file); a member
// of a control array carries the dynamic property "Index". Buttons, labels, actions, group boxes
// and menus take a caption; other controls are skipped. The main window, the first to be translated,
// settles the language of the run from `settings`; the windows after it are shown in that language.
void translateUI(ProgramSettings& settings, QWidget* window);
void translateUI(QWidget* window);

// A turn of the mouse wheel over a drop-down list, spin box or slider that has not been given the
// focus (by a click or the keys) changes nothing there: the turn goes on to the page or list below
// it, which scrolls. Installed once for the whole program; later calls do nothing.
void guardValueControlsFromTheWheel();

// The clipboard as text; failures are silent.
void setClipboardText(const std::string& text);
std::string getClipboardText();
// The text of a plain text box as it stands, its lines joined by "\n". (Qt's own toPlainText() turns
// no-break spaces into plain ones and line separators into line breaks: a text shown and read back
// unchanged would come back changed.)
QString boxText(const QPlainTextEdit* box);
// Lets every line edit under `root` hold a text of any length. (A line edit holds 32767 characters
// by default: a longer value shown in it would come back cut when the page is committed.)
void holdWholeLines(QWidget* root);
// Selects the whole text of a line edit, text edit or editable combo box; others are left alone.
void selectAllText(QWidget* box);
// Shows the picture file in the label, or clears it when there is no such file; a picture that
// cannot be read is reported as generals.LoadImageFromFile(path, name).
void LoadImageFromFile(const std::string& path, QLabel* control);

// Screen and layout (pixels; the margin is 20 pixels).
int screenDPI();
bool isHighDPI();
double dpiScaleFor(int dpi);
double dpiScale();
std::string toolbarIconSize();
constexpr int layoutMargin = 20;
void placeRightOf(const QWidget* a, QWidget* b, int extraPixels = 0);
void alignRightEdge(const QWidget* a, QWidget* b);
int bottomOf(const QWidget* a);
void fitTabContainer(const QWidget* container, QWidget* c, int extraPixels = 0);
void alignToRight(const QWidget* container, QWidget* c, int extraPixels = 0);
// Also stores the default toolbar icon size in `settings` when none is stored.
void setHandCursor(ProgramSettings& settings, QWidget* control);
// A centred bold label of the given point size, named `name`.
QLabel* headingLabel(const QString& text, int pointSize, const char* name, QWidget* parent);

// The folder picker: starts in `initialFolder` (normalised) and returns the chosen folder, or "".
std::string BrowseForFolder(const std::string& initialFolder, QWidget* owner);
// "" becomes "/", a final "/" is removed from anything but the root.
std::string normalizeFolder(const std::string& path);
std::string addTrailingSlash(const std::string& path);
std::string removeTrailingSlash(const std::string& path);

}  // namespace dravona
