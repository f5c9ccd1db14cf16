/*
 * Shows the help topic of the control that has the focus, in a pane that folds down to its toggle
 * button. Focus changes go through followFocus() and helpTopicOf() to loadHelp(), which reads the
 * topic and fills the labels and the picture; property dialogs reach loadHelp() through a
 * callback. Inside a splitter the pane shares width with the column on its left: setOpen() divides
 * it on opening and closing, and giveWay() adjusts it after a resize, with chosenWidth_ as the
 * width to return to.
 */
#include "desktop/editor/HelpPane.h"

#include <QApplication>
#include <algorithm>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QStackedWidget>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "desktop/dialogs/DialogSupport.h"
#include "desktop/editor/FieldPage.h"
#include "model/DataTypes.h"
#include "project/HelpTopics.h"
#include "project/Paths.h"
#include "project/Settings.h"

namespace dravona {

namespace {

QLabel* textLabel(QWidget* parent, const char* name, double points, bool bold) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);  // an ampersand or a tag in a topic shows as it stands
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f("Arial");
    f.setPointSizeF(points);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

}  // namespace

// The nearest ancestor with the property decides, so a container's topic serves the controls
// inside it. A property set to an empty text still ends the climb.
QString helpTopicOf(const QWidget* control) {
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        const QVariant topic = w->property("helpTopic");
        if (topic.isValid()) return topic.toString();
    }
    return QString();
}

HelpPane::HelpPane(ProgramSettings& settings, QWidget* window, QWidget* parent)
    : QWidget(parent), settings_(settings), window_(window) {
    setObjectName("PicHelp");
    setToolTip("You can close/reopen this help section by pressing F1");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    cmdHelpToggler = new QToolButton(this);
    cmdHelpToggler->setObjectName("cmdHelpToggler");
    cmdHelpToggler->setToolTip("Toggle help section (F1)");
    cmdHelpToggler->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(cmdHelpToggler);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    body_ = scroll;
    auto* inner = new QWidget(scroll);
    auto* col = new QVBoxLayout(inner);
    TextHelpTitle = textLabel(inner, "TextHelpTitle", 14.5, true);
    TextHelpTitle->setText("No help topics found for this item.");
    TextHelpDescription = textLabel(inner, "TextHelpDescription", 12, false);
    helpImage = new QLabel(inner);
    helpImage->setObjectName("helpImage");
    helpImage->hide();
    TextFieldGuidelinesTitle = textLabel(inner, "TextFieldGuidelinesTitle", 14.5, true);
    TextFieldGuidelines = textLabel(inner, "TextFieldGuidelines", 12, false);
    TextFieldGuidelinesTitle->hide();
    TextFieldGuidelines->hide();
    for (QWidget* w : {static_cast<QWidget*>(TextHelpTitle), static_cast<QWidget*>(TextHelpDescription),
                       static_cast<QWidget*>(helpImage), static_cast<QWidget*>(TextFieldGuidelinesTitle),
                       static_cast<QWidget*>(TextFieldGuidelines)})
        col->addWidget(w);
    col->addStretch();
    scroll->setWidget(inner);
    row->addWidget(scroll);

    setHelpFile(QString::fromStdString(helpTopicsFile()), QString::fromStdString(installationFolder()) + "/helpImages");

    // openWidth() measures the toggle button, so this has to come after the button is made.
    chosenWidth_ = openWidth();
    if (auto* splitter = qobject_cast<QSplitter*>(parent)) {
        splitter->installEventFilter(this);
        // splitterMoved comes from dragging a handle, not from setSizes(), so the narrowing done
        // by giveWay() does not overwrite the chosen width.
        connect(splitter, &QSplitter::splitterMoved, this, [this] {
            if (isOpen()) chosenWidth_ = std::max(width(), closedWidth());
        });
    }
    connect(cmdHelpToggler, &QToolButton::clicked, this, &HelpPane::toggleHelp);
    if (window_) {
        auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window_);
        f1->setContext(Qt::WindowShortcut);
        connect(f1, &QShortcut::activated, this, [this] {
            QWidget* focused = QApplication::focusWidget();
            toggleHelp();
            if (focused) focused->setFocus();
        });
    }
    // The signal covers the whole application; followFocus() sorts out the controls of this
    // window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });
    setOpen(settings_.RegisteryGetSetting("HelpSectionOpen", "True") == "True");
    // the property dialogs show the help of their own controls here
    setHelpPane([pane = QPointer<HelpPane>(this)](const std::string& topic) {
        // The callback can outlive the pane; the QPointer is null by then and the call does
        // nothing.
        if (pane) pane->loadHelp(QString::fromStdString(topic));
    });
}

void HelpPane::setFieldPage(FieldPage* page) {
    fieldPage_ = page;
    if (page)
        connect(page, &FieldPage::dataTypeChosen, this, [this] {
            // Topic 22 is the one shown with data type guidelines, so other topics need no reload
            // when the type changes.
            if (shownTopic_ == "22") loadHelp("22");
        });
}

void HelpPane::setHelpFile(const QString& path, const QString& imagesFolder) {
    helpFile_ = path;
    imagesFolder_ = imagesFolder;
}

// Asks whether the body was hidden, not whether it is on screen, so the answer also holds before
// the window is shown.
bool HelpPane::isOpen() const { return !body_->isHidden(); }

void HelpPane::fitBesidePages() {
    if (isOpen()) setOpen(true);
}

int HelpPane::openWidth() const { return 18 * closedWidth(); }

// The width the column on the left needs to show its page without cutting it: a page of 500 with a
// scroll bar of 15 and a frame of 1 needs 517. It is 0 when there is no scroll area on the left,
// and then nothing is held back for it.
int HelpPane::pagesNeed() const {
    auto* splitter = qobject_cast<QSplitter*>(parentWidget());
    const int at = splitter ? splitter->indexOf(const_cast<HelpPane*>(this)) : -1;
    if (at < 1) return 0;
    auto* area = qobject_cast<QScrollArea*>(splitter->widget(at - 1));
    if (!area || !area->widget()) return 0;
    // The widest of the pages, whichever is shown now, so that showing another page later finds
    // its room.
    int widest = area->widget()->minimumSizeHint().width();
    if (auto* pages = qobject_cast<QStackedWidget*>(area->widget()))
        for (int i = 0; i < pages->count(); ++i) widest = std::max(widest, pages->widget(i)->minimumSizeHint().width());
    return widest + area->verticalScrollBar()->sizeHint().width() + 2 * area->frameWidth();
}

bool HelpPane::eventFilter(QObject* watched, QEvent* event) {
    // The pages' column was resized (the window shrank or grew): the pane gives way to the pages,
    // or takes back the width it gave, once the splitter has laid out its columns.
    if (event->type() == QEvent::Resize && watched == parentWidget() && isOpen() && !fitQueued_) {
        // The filter sees the resize before the splitter does, when sizes() still holds the old
        // widths, so the work is queued. The flag folds a burst of resizes into one adjustment.
        fitQueued_ = true;
        QMetaObject::invokeMethod(this, [this] {
            fitQueued_ = false;
            giveWay();
        }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// Leaves chosenWidth_ alone, so the pane grows back when there is room. With 517 needed by the
// pages, a closed width of 25 and a chosen width of 450, a total of 900 gives the pane 383, 1100
// gives 450 and 500 gives 25.
void HelpPane::giveWay() {
    auto* splitter = qobject_cast<QSplitter*>(parentWidget());
    const int at = splitter ? splitter->indexOf(this) : -1;
    if (at < 1 || !isOpen() || !splitter->isVisible()) return;
    QList<int> sizes = splitter->sizes();
    const int both = sizes[at - 1] + sizes[at];
    if (both <= 0) return;
    const int wanted = std::clamp(both - pagesNeed(), closedWidth(), std::max(chosenWidth_, closedWidth()));
    if (wanted == sizes[at]) return;
    sizes[at - 1] = std::max(0, both - wanted);
    sizes[at] = wanted;
    splitter->setSizes(sizes);
}

int HelpPane::closedWidth() const { return std::max(25, cmdHelpToggler->sizeHint().width()); }

// Does not save the state; toggleHelp() does, so a call from the constructor or fitBesidePages()
// leaves the setting as it was.
void HelpPane::setOpen(bool open) {
    body_->setVisible(open);
    cmdHelpToggler->setArrowType(open ? Qt::RightArrow : Qt::LeftArrow);
    // Beside the pages in a splitter: the pane takes its width from the pages' column, or gives it
    // back, and the tree keeps its own.
    auto* splitter = qobject_cast<QSplitter*>(parentWidget());
    const int at = splitter ? splitter->indexOf(this) : -1;
    if (at < 1) return;
    QList<int> sizes = splitter->sizes();
    int wanted = open ? openWidth() : closedWidth();
    // Before the first layout both sizes are 0 and openWidth() stands. The clamp relies on
    // usefulWidth being no larger than openWidth(), which is at least 18 * 25 = 450.
    if (open && sizes[at - 1] + sizes[at] > 0) {
        // The pages keep the width they need; the pane takes what is left, within a reading width.
        wanted = std::clamp(sizes[at - 1] + sizes[at] - pagesNeed(), usefulWidth, openWidth());
        chosenWidth_ = std::max(wanted, usefulWidth);
    }
    sizes[at - 1] = std::max(0, sizes[at - 1] + sizes[at] - wanted);
    sizes[at] = wanted;
    splitter->setSizes(sizes);
}

void HelpPane::toggleHelp() {
    const bool open = body_->isHidden();
    setOpen(open);
    settings_.saveSetting("HelpSectionOpen", open ? "True" : "False");
}

void HelpPane::followFocus(QWidget* now) {
    // No widget has the focus when the application loses it, and a dialog is a window of its own;
    // in both cases the last topic stays.
    if (!now || !window_ || (now != window_ && !window_->isAncestorOf(now))) return;
    if (now == kept_) return;
    kept_ = now;
    loadHelp(helpTopicOf(now));
}

void HelpPane::refresh() {
    // Without this, followFocus() would skip a control whose help is already shown.
    kept_ = nullptr;
    followFocus(QApplication::focusWidget());
}

// Two failures are kept apart: a topic that is not found falls back to "help", while a read that
// returns nothing puts helpFileErrorText in the title.
void HelpPane::loadHelp(const QString& asked) {
    QString id = asked;
    if (id == "1" && projectNodeSelected && projectNodeSelected()) id = "help";
    std::optional<HelpTopic> topic = readHelpTopic(helpFile_.toStdString(), id.toStdString());
    if (topic && !topic->found && id != "help") {  // the general topic stands in; it is asked for once
        id = "help";
        topic = readHelpTopic(helpFile_.toStdString(), "help");
    }
    if (!topic) {
        TextHelpTitle->setText(helpFileErrorText);
        return;
    }
    // Holds the topic after any fallback, so a request for "22" that ended at "help" is not
    // reloaded when the data type changes.
    shownTopic_ = id;
    TextHelpTitle->setText(QString::fromStdString(topic->found ? topic->title : std::string(noHelpTopicText)));
    TextHelpDescription->setText(topic->found ? QString::fromStdString(topic->text).replace("\r\n", "\n") : QString());
    QString picture;
    for (const char* ext : {".gif", ".png"})
        if (QFileInfo::exists(imagesFolder_ + "/" + id + ext)) {
            picture = imagesFolder_ + "/" + id + ext;
            break;
        }
    QPixmap pixmap;
    if (!picture.isEmpty() && pixmap.load(picture)) {
        helpImage->setPixmap(pixmap);
        helpImage->setFrameShape(id == "help" ? QFrame::NoFrame : QFrame::Box);
        helpImage->show();
    } else {
        helpImage->clear();
        helpImage->hide();
    }
    QString guidelines;
    if (id == "22" && fieldPage_ && fieldPage_->field()) {
        QComboBox* types = fieldPage_->PicField_comDataType;
        TextFieldGuidelinesTitle->setText("Guidelines for the " + types->currentText() + " data type");
        // Combo positions start at 0 and data type codes at 1: the fourth entry, index 3, asks for
        // the hints of code 4.
        guidelines = QString::fromStdString(dataTypeHints(types->currentIndex() + 1)).replace("\r\n", "\n");
        TextFieldGuidelines->setText(guidelines);
    }
    // A type without hints hides the heading too, although its text has been set.
    TextFieldGuidelinesTitle->setVisible(!guidelines.isEmpty());
    TextFieldGuidelines->setVisible(!guidelines.isEmpty());
}

}  // namespace dravona
