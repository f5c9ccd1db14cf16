#include "desktop/frmAbout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/Ask.h"
#include "desktop/DesktopHelpers.h"
#include "project/Version.h"

namespace dravona {

QString versionLine() {
    const std::string full = DRAVONA_VERSION;
    const std::string mm = designerVersion();
    const std::string revision = full.size() > mm.size() + 1 ? full.substr(mm.size() + 1) : "0";
    return QString::fromStdString("version " + mm + " revision " + revision);
}

frmAbout::frmAbout(ProgramSettings& settings, QWidget* owner) : QDialog(owner) {
    setObjectName("frmAbout");
    // A window of its own, with the window manager's frame and title, so it can be moved and closed.
    setWindowTitle("About Dravona");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(layoutMargin, layoutMargin, layoutMargin, layoutMargin);
    layout->addWidget(headingLabel("Dravona", 24, "lblProduct", this));
    auto* version = new QLabel(this);
    version->setObjectName("lblVersion");
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet("color: rgb(14, 7, 163);");
    layout->addWidget(version);
    layout->addStretch();
    auto* link = new QPushButton("Visit our website", this);
    link->setObjectName("lblHolvark");
    link->setFlat(true);
    link->setToolTip("Visit our website!");
    link->setAutoDefault(false);
    connect(link, &QPushButton::clicked, this, [this] {
        openWebPage(makerPage(""));
        accept();
    });
    layout->addWidget(link, 0, Qt::AlignRight);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("cmdClose");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    translateUI(this);
    setHandCursor(settings, link);
    // Set after the translation, so that no translation replaces it.
    version->setText(versionLine());
    resize(400, 360);
}

void frmAbout::keyPressEvent(QKeyEvent* event) {
    if (!event->text().isEmpty() || event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return) accept();
    else QDialog::keyPressEvent(event);
}

void frmAbout::mousePressEvent(QMouseEvent*) { accept(); }

}  // namespace dravona
