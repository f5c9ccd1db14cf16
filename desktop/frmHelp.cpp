/*
 * Shows one help topic, with its title, read-only text and optional picture, in a small tool
 * window. showHelpTopic keeps one window alive and passes each request to Display, which reads the
 * topic anew, fills the widgets and brings the window to the front. Escape and loss of activation
 * only hide the window, so the next request reuses it.
 */
#include "desktop/frmHelp.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "desktop/Ask.h"
#include "desktop/DesktopHelpers.h"
#include "project/HelpTopics.h"

namespace dravona {

frmHelp::frmHelp(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName("frmHelp");
    setWindowTitle("Dravona Help (Press Esc to hide me)");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    title_ = new QLabel(this);
    title_->setObjectName("Label1");
    title_->setFrameShape(QFrame::Box);
    title_->setStyleSheet("background-color: rgb(255, 255, 192);");
    QFont f = title_->font();
    f.setPointSize(12);
    f.setBold(true);
    title_->setFont(f);
    layout->addWidget(title_);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("Text1");
    text_->setReadOnly(true);
    text_->setMinimumHeight(100);
    layout->addWidget(text_, 1);
    picture_ = new QLabel(this);
    picture_->setObjectName("ImageHelp");
    picture_->setFrameShape(QFrame::Box);
    layout->addWidget(picture_, 0, Qt::AlignLeft);
    resize(451, 221);
}

void frmHelp::Display(const QString& helpId) {
    translateUI(this);
    const std::string id = helpId.toStdString();
    const auto topic = readHelpTopic(helpTopicsFile(), id);
    QPixmap picture;
    const std::string picturePath = helpPicture(id);
    // Checked before any widget changes. An empty picture path is fine, but a path whose image
    // does not load fails like a missing topic.
    if (!topic || (!picturePath.empty() && !picture.load(QString::fromStdString(picturePath)))) {
        tell(parentWidget(), QMessageBox::Warning, "Dravona", helpFileErrorText);
        return;
    }
    title_->setText(" " + QString::fromStdString(topic->title));
    QString text = QString::fromStdString(topic->text);
    text.replace("\r\n", "\n");
    text_->setPlainText(text);
    if (!picture.isNull()) {
        picture_->setPixmap(picture);
        picture_->setVisible(true);
        // The 8 covers the layout's two 4-pixel side margins: in a 451 wide window, a 500 wide
        // picture gives max(451, 508, 350) = 508.
        resize(std::max({width(), picture.width() + 8, 350}), text_->height() + title_->height() + picture.height() + 24);
    } else {
        picture_->clear();
        picture_->setVisible(false);
    }
    show();
    raise();
    activateWindow();
}

void showHelpTopic(const QString& helpId, QWidget* owner) {
    static QPointer<frmHelp> window;
    // The QPointer turns null if the owner deletes the window, so a new one is made then. Until
    // that happens, a different owner passed in has no effect.
    if (!window) window = new frmHelp(owner);
    window->Display(helpId);
}

void frmHelp::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) hide();
    else QWidget::keyPressEvent(event);
}

void frmHelp::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // ActivationChange also arrives when the window becomes active, hence the isActiveWindow test.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) hide();
}

}  // namespace dravona
