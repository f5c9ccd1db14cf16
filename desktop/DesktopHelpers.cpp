/*
 * Gives the desktop its Qt-side services, with text crossing between std::string and QString as
 * UTF-8. Messages run through one forwarding sink whose target can be exchanged while others keep
 * its reference, so the openers and loaders here report to whichever sink is in place. Translating
 * a window looks up its captions by the window's objectName, then matches the controls below it by
 * name and index. The wheel guard stands apart as an event filter on the whole application.
 */
#include "desktop/DesktopHelpers.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QScrollBar>
#include <QWheelEvent>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>
#include <limits>

#include "project/AppPreview.h"
#include "project/Settings.h"
#include "project/UiTranslation.h"

namespace dravona {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Blocks until the box is closed, but exec() runs its own event loop, so timers and window events
// still arrive meanwhile. An empty title is replaced by the program's.
void MessageBoxErrorSink::show(const Message& message) {
    QMessageBox box;
    box.setWindowTitle(q(message.title.empty() ? programTitle : message.title));
    box.setText(q(message.text).replace("\r\n", "\n"));
    switch (message.icon) {
        case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MessageIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MessageIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

namespace {
class ForwardingSink : public ErrorSink {
public:
    // The target is looked up at each message, so an exchange takes effect at once, also for those
    // who stored the sink's address earlier. The target is not owned: whoever sets it must reset
    // it to null before destroying it.
    void show(const Message& message) override { (target ? *target : standardErrorSink()).show(message); }
    ErrorSink* target = nullptr;
};

ForwardingSink& forwardingSink() {
    // Built at the first call and kept until the program ends, which lets DesktopProject store its
    // address as the open project's error sink.
    static ForwardingSink sink;
    return sink;
}
}  // namespace

ErrorSink& desktopMessages() { return forwardingSink(); }

void setDesktopMessages(ErrorSink* target) { forwardingSink().target = target; }

void openAppPreview(ProgramSettings& settings, const std::string& outputFolder) {
    try {
        if (auto url = appPreviewUrl(settings, outputFolder)) QDesktopServices::openUrl(QUrl(q(*url)));
    } catch (const std::exception& e) {
        ErrorInfo err = errorInfoOf(e);
        showMessage(desktopMessages(), "Error " + std::to_string(err.code) + " (" + err.text + ") in procedure openAppPreview");
    }
}

namespace {
// The casts also match derived classes: check boxes, radio buttons and push buttons all take the
// first branch. False means the control has no caption of a kind handled here.
bool setCaption(QObject* control, const QString& caption) {
    if (auto* b = qobject_cast<QAbstractButton*>(control)) b->setText(caption);
    else if (auto* l = qobject_cast<QLabel*>(control)) l->setText(caption);
    else if (auto* a = qobject_cast<QAction*>(control)) a->setText(caption);
    else if (auto* g = qobject_cast<QGroupBox*>(control)) g->setTitle(caption);
    else if (auto* m = qobject_cast<QMenu*>(control)) m->setTitle(caption);
    else return false;
    return true;
}

// Searches at all depths below the window, but not the window itself. Two labels may share the
// name "Label1" and differ by "Index": a translation with index 1 takes the one whose property is
// 1, and a translation without an index takes only a control that lacks the property. The first
// match wins.
QObject* findControl(QWidget* window, const CaptionTranslation& t) {
    const QString name = q(t.control);
    for (QObject* o : window->findChildren<QObject*>(name)) {
        QVariant index = o->property("Index");
        if (t.index ? (index.isValid() && index.toInt() == *t.index) : !index.isValid()) return o;
    }
    return nullptr;
}
}  // namespace

namespace {
void applyTranslations(QWidget* window, const std::vector<CaptionTranslation>& translations) {
    for (const auto& t : translations)
        if (QObject* control = findControl(window, t)) setCaption(control, q(t.caption));
}
}  // namespace

void translateUI(ProgramSettings& settings, QWidget* window) {
    if (!window) return;
    // The objectName is the lookup key, so the window and its controls must be named before this
    // call.
    applyTranslations(window, translationsFor(settings, window->objectName().toStdString(), desktopMessages()));
}

void translateUI(QWidget* window) {
    if (!window) return;
    applyTranslations(window, settledTranslationsFor(window->objectName().toStdString()));
}

void setClipboardText(const std::string& text) {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(q(text));
}

std::string getClipboardText() {
    QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text().toStdString() : std::string();
}

QString boxText(const QPlainTextEdit* box) {
    // The raw text separates its lines by U+2029. Only that character is exchanged, which leaves
    // U+00A0 and U+2028 as they were typed.
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void holdWholeLines(QWidget* root) {
    // Reaches only the line edits that exist now, so call it once the page is built.
    for (QLineEdit* line : root->findChildren<QLineEdit*>()) line->setMaxLength(std::numeric_limits<int>::max());
}

void selectAllText(QWidget* box) {
    if (auto* e = qobject_cast<QLineEdit*>(box)) e->selectAll();
    else if (auto* t = qobject_cast<QTextEdit*>(box)) t->selectAll();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) p->selectAll();
    else if (auto* cb = qobject_cast<QComboBox*>(box); cb && cb->lineEdit()) cb->lineEdit()->selectAll();
}

void LoadImageFromFile(const std::string& path, QLabel* control) {
    if (!control) return;
    QFileInfo info(q(path));
    // A missing file clears the label, whereas a file that exists but cannot be read leaves the
    // earlier picture in place and reports the reader's error.
    if (!info.isFile()) {
        control->clear();
        return;
    }
    QImageReader reader(q(path));
    QImage image = reader.read();
    if (image.isNull()) {
        reportError(desktopMessages(), "generals.LoadImageFromFile(" + path + ", " + control->objectName().toStdString() + ")",
                    ErrorInfo{481, reader.errorString().toStdString()});
        return;
    }
    control->setPixmap(QPixmap::fromImage(image));
}

int screenDPI() {
    QScreen* s = QGuiApplication::primaryScreen();
    // Adding 0.5 before the cast rounds to the nearest whole number: 95.6 gives 96 rather than 95.
    // Without a screen the unscaled 96 is assumed.
    return s ? static_cast<int>(s->logicalDotsPerInchX() + 0.5) : 96;
}
bool isHighDPI() { return screenDPI() > 96; }
// Never shrinks: 72 gives 1.0, and 144 gives 1.5. The divisor is a double, as an integer division
// would drop the fraction.
double dpiScaleFor(int dpi) { return dpi <= 96 ? 1.0 : dpi / 96.0; }
double dpiScale() { return dpiScaleFor(screenDPI()); }
std::string toolbarIconSize() { return isHighDPI() ? "64" : "32"; }

// Changes only the horizontal position. With `a` at x 10 and 100 wide, `b` lands at 130. Both
// widgets need the same parent, since x() counts from the parent's corner.
void placeRightOf(const QWidget* a, QWidget* b, int extraPixels) {
    b->move(a->x() + a->width() + layoutMargin + extraPixels, b->y());
}
// Puts `b` to the left of `a` with the margin between them: for `a` at x 300 and `b` 80 wide, `b`
// moves to 200 and ends at 280.
void alignRightEdge(const QWidget* a, QWidget* b) { b->move(a->x() - b->width() - layoutMargin, b->y()); }
int bottomOf(const QWidget* a) { return a->y() + a->height() + layoutMargin; }
void fitTabContainer(const QWidget* container, QWidget* c, int extraPixels) {
    // Measured up from the container's lower edge: a contents height of 400 and a control 50 high
    // give y 330. The control's current size counts, so size it first.
    c->move(c->x(), container->contentsRect().height() - c->height() - layoutMargin - extraPixels);
}
void alignToRight(const QWidget* container, QWidget* c, int extraPixels) {
    c->move(container->contentsRect().width() - c->width() - layoutMargin - extraPixels, c->y());
}

void setHandCursor(ProgramSettings& settings, QWidget* control) {
    // The returned size is ignored; the call is made for the default it stores, and it runs even
    // when `control` is null.
    settings.RegisteryGetSetting("toolbarIconsSize", toolbarIconSize());
    if (control) control->setCursor(Qt::PointingHandCursor);
}

QLabel* headingLabel(const QString& text, int pointSize, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont f = label->font();
    f.setPointSize(pointSize);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

std::string addTrailingSlash(const std::string& path) {
    // An empty path stays empty, because adding a slash would turn it into the root folder.
    if (path.empty() || path.back() == '/') return path;
    return path + "/";
}
std::string removeTrailingSlash(const std::string& path) {
    // Takes off one slash at most: "/a/" becomes "/a" and "/a//" becomes "/a/". The size test
    // keeps "/" whole.
    if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
    return path;
}
std::string normalizeFolder(const std::string& path) {
    if (path.empty()) return "/";
    return removeTrailingSlash(path);
}

std::string BrowseForFolder(const std::string& initialFolder, QWidget* owner) {
    QString chosen = QFileDialog::getExistingDirectory(owner, "Select the desired output folder or create a new one.",
                                                       q(normalizeFolder(initialFolder)));
    return chosen.toStdString();
}

namespace {

// Scroll bars are sliders too, and the wheel is what they are for.
bool holdsAValue(const QObject* o) {
    if (qobject_cast<const QScrollBar*>(o)) return false;
    return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o) ||
           qobject_cast<const QAbstractSlider*>(o);
}

class WheelGuard : public QObject {
public:
    using QObject::QObject;

    // Offers the turn to each parent up to the control's window, but not beyond it, so a dialog's
    // wheel does not scroll the window that owns it.
    static void passOn(QWidget* control, const QWheelEvent* wheel) {
        QPointF at = wheel->position();
        for (QWidget* w = control; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
            // Moves the position into the parent's coordinates: (5, 5) in a control at (40, 100)
            // becomes (45, 105). Each parent needs its own copy of the event for this, while the
            // global position stays the same.
            at += w->pos();
            QWheelEvent copy(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                             wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                             wheel->pointingDevice());
            copy.setTimestamp(wheel->timestamp());
            QApplication::sendEvent(w->parentWidget(), &copy);
            if (copy.isAccepted()) return;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Polish reaches a widget before it is first shown, which covers the controls made after
        // the guard was installed. holdsAValue() accepts only widget classes, and the casts below
        // rely on that.
        if (event->type() == QEvent::Polish && holdsAValue(watched)) {
            // A wheel turn would otherwise give such a control the focus before it is delivered.
            auto* w = static_cast<QWidget*>(watched);
            if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
        } else if (event->type() == QEvent::Wheel && holdsAValue(watched) && !static_cast<QWidget*>(watched)->hasFocus()) {
            // Held back from the control and handed to its parents, nearest first, until one takes
            // it (the page's scroll area does).
            passOn(static_cast<QWidget*>(watched), static_cast<QWheelEvent*>(event));
            // Accepting the event and returning true ends it here. Otherwise the control would
            // still get the turn, or the parents would get it a second time.
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void guardValueControlsFromTheWheel() {
    static QObject* guard = nullptr;
    // Without an application object nothing is recorded, so a later call can still install the
    // guard.
    if (guard || !qApp) return;
    guard = new WheelGuard(qApp);
    qApp->installEventFilter(guard);
    // Controls made before the guard keep their own focus policy: set it here.
    for (QWidget* w : QApplication::allWidgets())
        if (holdsAValue(w) && w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
}

}  // namespace dravona
