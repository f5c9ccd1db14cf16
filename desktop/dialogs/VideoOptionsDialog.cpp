/*
 * Edits how a field shows an embedded video, with separate maximum sizes for the table view and
 * the detail view. The constructor fills the boxes from the stored sizes, the check box drives
 * checkChanged(), which shows the size frames and proposes sizes, and cmdOk_Click() writes the
 * result back. Until OK the boxes alone change, so cancelling leaves the stored options as they
 * were.
 */
#include "desktop/dialogs/VideoOptionsDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <string>

#include "desktop/DesktopHelpers.h"
#include "model/MyField.h"

namespace dravona {

namespace {
// Installed by sizeBox() as a child of the box it watches, so it is deleted with that box. It
// casts the watched object without a check and may therefore be installed on a QLineEdit only.
class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            auto* box = static_cast<QLineEdit*>(watched);
            // The mouse press that gives the focus sets the cursor after this event and would undo
            // a selection made here, so selecting waits for the next turn of the event loop.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        }
        return false;
    }
};

// A text that leadingNumber() reads as 0 gives way to the proposed value, while a size already
// entered, such as 640, stays.
void setIfZero(QLineEdit* box, const char* value) {
    if (leadingNumber(box->text()) == 0) box->setText(value);
}

QLabel* sizeLabel(const char* text, const char* tip, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setToolTip(tip);
    return label;
}
}  // namespace

QLineEdit* sizeBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignCenter);
    box->setMaxLength(10);
    box->installEventFilter(new SelectAllOnFocus(box));
    return box;
}

VideoOptionsDialog::VideoOptionsDialog(OpenedProject& project, MyField& field, QWidget* parent)
    : FieldOptionsDialog(project, field, "Youtube options", parent) {
    setObjectName("frmYoutubeOptions");
    const char* widthTip = "Leave empty for default set by Youtube. If the value is too small, Youtube might return a larger width.";
    const char* heightTip = "Leave empty for default set by Youtube. If the value is too small, Youtube might return a larger height.";
    auto* layout = new QVBoxLayout(this);
    chkEmbedYoutube_ = new QCheckBox("Accept a video URL* and display as a video in the detail view", this);
    chkEmbedYoutube_->setObjectName("chkEmbedYoutube");
    layout->addWidget(chkEmbedYoutube_);
    // A frame of a view's size boxes: its width box `txt<view>Width`, its height box `txt<view>Height`.
    auto sizeFrame = [&](const char* caption, const char* name, const std::string& view, QLineEdit*& width,
                         QLineEdit*& height) {
        auto* frame = new QGroupBox(caption, this);
        frame->setObjectName(name);
        auto* form = new QFormLayout(frame);
        width = sizeBox(frame, ("txt" + view + "Width").c_str());
        height = sizeBox(frame, ("txt" + view + "Height").c_str());
        form->addRow(sizeLabel("Maximum width in pixels", widthTip, frame), width);
        form->addRow(sizeLabel("Maximum height in pixels", heightTip, frame), height);
        return frame;
    };
    frameTV_ = sizeFrame(" Table view (thumbnail) ", "FrameTV", "TV", txtTVWidth_, txtTVHeight_);
    frameDV_ = sizeFrame(" Detail view (video) ", "frameDV", "DV", txtDVWidth_, txtDVHeight_);
    auto* frames = new QHBoxLayout;
    frames->addWidget(frameTV_);
    frames->addWidget(frameDV_);
    layout->addLayout(frames);
    auto* supported = new QLabel("* Supported video URLs: YouTube, Vimeo, Dailymotion, as well as any direct video URL (mp4, webm, ogg, or ogv)", this);
    supported->setObjectName("LabelSupportedVideo");
    supported->setWordWrap(true);
    layout->addWidget(supported);
    lblWarning_ = new QLabel("This field is set to a length of less than 80 characters. Long URLs might not work as they would be truncated. We highly recommend setting the length of the field to 80 or more.", this);
    lblWarning_->setObjectName("lblWarning");
    lblWarning_->setWordWrap(true);
    lblWarning_->setStyleSheet("background: #d9edf7; padding: 6px;");
    layout->addWidget(lblWarning_);
    addOkCancel(this, layout, {"&Ok", "cmdOk"}, {"Cancel", "cmdCancel"}, true, [this] { cmdOk_Click(); });
    // The check box starts unticked, and setChecked(false) below would then emit no toggled
    // signal, so the frames have to be hidden here for a field without video.
    frameTV_->hide();
    frameDV_->hide();
    lblWarning_->hide();

    translateUI(this);
    connect(chkEmbedYoutube_, &QCheckBox::toggled, this, &VideoOptionsDialog::checkChanged);
    // Ticking the box runs checkChanged(), which writes proposals into the empty boxes. The stored
    // sizes are set after it so that they have the last word.
    chkEmbedYoutube_->setChecked(f.embed == "youtube");
    txtDVHeight_->setText(QString::number(f.embedDVHeight));
    txtDVWidth_->setText(QString::number(f.embedDVWidth));
    txtTVHeight_->setText(QString::number(f.embedTVHeight));
    txtTVWidth_->setText(QString::number(f.embedTVWidth));
    // A VARCHAR of 79 characters shows the warning, one of 80 does not.
    lblWarning_->setVisible((f.pDataType == dtChar || f.pDataType == dtVarChar) && f.pLength < 80);
}

void VideoOptionsDialog::checkChanged() {
    const bool on = chkEmbedYoutube_->isChecked();
    frameTV_->setVisible(on);
    frameDV_->setVisible(on);
    // The sizes typed so far stay in the hidden boxes and come back when the box is ticked again.
    if (!on) return;
    setIfZero(txtDVHeight_, "360");
    setIfZero(txtDVWidth_, "480");
    setIfZero(txtTVHeight_, "50");
    setIfZero(txtTVWidth_, "50");
    // The frames that appeared are shown whole.
    growToFit();
}

void VideoOptionsDialog::cmdOk_Click() {
    if (chkEmbedYoutube_->isChecked()) {
        // A size read as 0 is stored as the default of its box, so a detail width of 0 becomes
        // 480.
        auto orDefault = [](int v, int d) { return v == 0 ? d : v; };
        f.embed = "youtube";
        f.embedDVWidth = orDefault(sizeFromText(txtDVWidth_->text()), 480);
        f.embedDVHeight = orDefault(sizeFromText(txtDVHeight_->text()), 360);
        f.embedTVWidth = orDefault(sizeFromText(txtTVWidth_->text()), 50);
        f.embedTVHeight = orDefault(sizeFromText(txtTVHeight_->text()), 50);
        f.pCheckBox = f.pTextarea = f.pHTMLarea = false;
    } else if (f.embed == "youtube") {
        // A field whose embed value names another kind keeps that value and its sizes.
        f.embed.clear();
        f.embedDVWidth = f.embedDVHeight = f.embedTVWidth = f.embedTVHeight = 0;
    }
    acceptWritten();
}

}  // namespace dravona
