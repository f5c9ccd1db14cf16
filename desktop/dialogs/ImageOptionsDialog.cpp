#include "desktop/dialogs/ImageOptionsDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/VideoOptionsDialog.h"
#include "model/MyField.h"
#include "project/Settings.h"

namespace dravona {

namespace {

int thumbSetting(ProgramSettings& settings, const char* name, const char* fallback) {
    return sizeFromText(QString::fromStdString(settings.RegisteryGetSetting(name, fallback)));
}
}  // namespace

QLabel* warningIcon(QWidget* parent, const char* name, int index, const char* tip, bool information,
                    std::function<void()> click) {
    auto* icon = new ClickLabel(QString(), std::move(click), parent);
    icon->setObjectName(name);
    if (index >= 0) icon->setProperty("Index", index);
    icon->setToolTip(tip);
    icon->setPixmap(parent->style()
                        ->standardIcon(information ? QStyle::SP_MessageBoxInformation : QStyle::SP_MessageBoxWarning)
                        .pixmap(16, 16));
    return icon;
}

std::pair<QCheckBox*, QCheckBox*> addUploadedFileChecks(QWidget* parent, QBoxLayout* layout) {
    auto* deleteFiles = new QCheckBox("Delete files from server when removed from record", parent);
    deleteFiles->setObjectName("PicField_chkDeleteFiles");
    auto* noRename = new QCheckBox("Don't rename uploaded files", parent);
    noRename->setObjectName("PicField_chkNoFileRename");
    layout->addWidget(deleteFiles);
    layout->addWidget(noRename);
    return {deleteFiles, noRename};
}

ImageOptionsDialog::ImageOptionsDialog(ProgramSettings& settings, OpenedProject& project, MyField& field, QWidget* parent)
    : FieldOptionsDialog(project, field, "Image options", parent), settings_(settings) {
    setObjectName("frmImageOptions");
    auto* layout = new QVBoxLayout(this);
    chkAllowUploads_ = new QCheckBox("Allow users to upload images", this);
    chkAllowUploads_->setObjectName("chkAllowUploads");
    layout->addWidget(chkAllowUploads_);
    auto* sizeRow = new QHBoxLayout;
    sizeLabel_ = new QLabel("Maximum acceptable file size in KB", this);
    txtMaxImageSize_ = sizeBox(this, "txtMaxImageSize");
    sizeRow->addWidget(sizeLabel_);
    sizeRow->addWidget(txtMaxImageSize_);
    sizeRow->addWidget(warningIcon(this, "imgWarning", 2, "Important info regarding upload limits.", true,
                                   [this] { imgWarning_Click(2); }));
    sizeRow->addStretch();
    layout->addLayout(sizeRow);
    std::tie(chkDeleteFiles_, chkNoFileRename_) = addUploadedFileChecks(this, layout);
    imageTab_ = new QTabWidget(this);
    imageTab_->setObjectName("imageTab");
    auto makeView = [this](View& v, const char* prefix, int index) {
        auto* page = new QWidget(imageTab_);
        auto* pageLayout = new QVBoxLayout(page);
        auto* row = new QHBoxLayout;
        v.width = sizeBox(page, (std::string("txtThumb") + prefix + "Width").c_str());
        v.width->setToolTip("thumbnail width");
        v.height = sizeBox(page, (std::string("txtThumb") + prefix + "Height").c_str());
        v.height->setToolTip("thumbnail height");
        v.warning = warningIcon(page, "imgWarning", index, "Important warning!", false, [this, index] { imgWarning_Click(index); });
        v.warning->hide();
        row->addWidget(new QLabel("Thumbnail size", page));
        row->addWidget(v.width);
        row->addWidget(new QLabel("x", page));
        row->addWidget(v.height);
        row->addWidget(new QLabel("pixels", page));
        row->addWidget(v.warning);
        row->addStretch();
        pageLayout->addLayout(row);
        v.zoom = new QCheckBox("Enable zooming", page);
        v.zoom->setObjectName((std::string("chkThumb") + prefix + "Zoom").c_str());
        v.fullsize = new QCheckBox("Show full-size image (no thumbnail)", page);
        v.fullsize->setObjectName((std::string("chkThumb") + prefix + "Fullsize").c_str());
        pageLayout->addWidget(v.zoom);
        pageLayout->addWidget(v.fullsize);
        pageLayout->addStretch();
        const std::string p = prefix;
        setHelpTopic(v.width, "thumb" + p + "Width");
        setHelpTopic(v.height, "thumb" + p + "Width");
        setHelpTopic(v.zoom, "thumb" + p + "Zoom");
        setHelpTopic(v.fullsize, "thumb" + p + "Fullsize");
        return page;
    };
    imageTab_->addTab(makeView(tv_, "TV", 0), "Table view");
    imageTab_->addTab(makeView(dv_, "DV", 1), "Detail view");
    layout->addWidget(imageTab_);
    addOkCancel(this, layout, {"&Ok", "cmdOk"}, {"Cancel", "cmdCancel"}, true, [this] { cmdOk_Click(); });
    setHelpTopic(chkAllowUploads_, "img3");
    setHelpTopic(txtMaxImageSize_, "img4");
    setHelpTopic(chkDeleteFiles_, "delFiles");
    setHelpTopic(chkNoFileRename_, "noRename");
    for (QWidget* w : std::initializer_list<QWidget*>{txtMaxImageSize_, sizeLabel_, chkDeleteFiles_, chkNoFileRename_})
        w->setEnabled(false);
    imageTab_->hide();

    translateUI(this);
    imageTab_->setCurrentIndex(0);
    connect(chkAllowUploads_, &QCheckBox::toggled, this, &ImageOptionsDialog::uploadsChanged);
    connect(tv_.fullsize, &QCheckBox::toggled, this, [this] { fullsizeChanged(tv_); });
    connect(dv_.fullsize, &QCheckBox::toggled, this, [this] { fullsizeChanged(dv_); });
    connect(txtMaxImageSize_, &QLineEdit::textChanged, this, &ImageOptionsDialog::warningRule);
    chkAllowUploads_->setChecked(f.pAllowImageUpload);
    dv_.fullsize->setChecked(f.thumbDVFullsize);
    dv_.zoom->setChecked(f.thumbDVZoom);
    tv_.fullsize->setChecked(f.thumbTVFullsize);
    tv_.zoom->setChecked(f.thumbTVZoom);
    txtMaxImageSize_->setText(QString::number(f.pMaxUploadSize / 1024 - (f.pMaxUploadSize % 1024 < 0 ? 1 : 0)));
    tv_.width->setText(QString::number(f.thumbTVWidth));
    tv_.height->setText(QString::number(f.thumbTVHeight));
    dv_.width->setText(QString::number(f.thumbDVWidth));
    dv_.height->setText(QString::number(f.thumbDVHeight));
    chkDeleteFiles_->setChecked(f.pAllowImageUpload && f.pDeleteFiles);
    chkNoFileRename_->setChecked(f.pAllowImageUpload && f.pNoFileRename);
    shownSize_ = txtMaxImageSize_->text();
    warningRule();
}

void ImageOptionsDialog::uploadsChanged() {
    const bool on = chkAllowUploads_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{txtMaxImageSize_, sizeLabel_, chkDeleteFiles_, chkNoFileRename_})
        w->setEnabled(on);
    imageTab_->setVisible(on);
    if (!on) return;
    // Uploads switched on take the defaults of a new photo field: the size limit of the settings,
    // thumbnails of the settings' sizes, zoomable in both views unless shown full size.
    if (leadingNumber(txtMaxImageSize_->text()) == 0)
        txtMaxImageSize_->setText(QString::fromStdString(settings_.RegisteryGetSetting("defaultFileUploadLimit", "100")));
    for (View* v : {&tv_, &dv_})
        if (!v->zoom->isChecked() && !v->fullsize->isChecked()) v->zoom->setChecked(true);
    auto fillFromSetting = [this](QLineEdit* box, const char* name, const char* fallback) {
        if (leadingNumber(box->text()) == 0) box->setText(QString::fromStdString(settings_.RegisteryGetSetting(name, fallback)));
    };
    fillFromSetting(dv_.height, "thumbDVHeight", "250");
    fillFromSetting(dv_.width, "thumbDVWidth", "250");
    fillFromSetting(tv_.height, "thumbTVHeight", "50");
    fillFromSetting(tv_.width, "thumbTVWidth", "50");
}

void ImageOptionsDialog::fullsizeChanged(View& view) {
    const bool full = view.fullsize->isChecked();
    view.zoom->setChecked(!full);
    view.zoom->setEnabled(!full);
    view.width->setEnabled(!full);
    view.height->setEnabled(!full);
    warningRule();
}

void ImageOptionsDialog::warningRule() {
    const bool show = leadingNumber(txtMaxImageSize_->text()) > 500 &&
                      (!tv_.fullsize->isChecked() || !dv_.fullsize->isChecked());
    tv_.warning->setVisible(show);
    dv_.warning->setVisible(show);
}

void ImageOptionsDialog::imgWarning_Click(int index) {
    if (index == 2) {
        showMessage(desktopMessages(), "The actual maximum upload size is determined by the value you use here AND the value of the \"upload_max_filesize\" configuration variable in php.ini, whichever is smaller.");
    } else {
        showMessage(desktopMessages(), "If you want to create thumbnails from user-uploaded images, it's highly recommended to limit the size of uploads to 500KB or less.\r\n\r\nCreating thumbnails is a processor and memory intensive operation.",
                    MessageIcon::Exclamation, "Important warning!");
    }
}

void ImageOptionsDialog::cmdOk_Click() {
    const bool wasAllowed = f.pAllowImageUpload;
    f.pAllowImageUpload = chkAllowUploads_->isChecked();
    // The size as the dialog showed it stays as stored (not rounded to whole kilobytes).
    if (txtMaxImageSize_->text() != shownSize_) f.pMaxUploadSize = kilobytesFromText(txtMaxImageSize_->text());
    f.thumbTVFullsize = tv_.fullsize->isChecked();
    f.thumbTVZoom = tv_.zoom->isChecked();
    f.thumbTVHeight = sizeFromText(tv_.height->text());
    f.thumbTVWidth = sizeFromText(tv_.width->text());
    f.thumbDVFullsize = dv_.fullsize->isChecked();
    f.thumbDVZoom = dv_.zoom->isChecked();
    f.thumbDVHeight = sizeFromText(dv_.height->text());
    f.thumbDVWidth = sizeFromText(dv_.width->text());
    f.pDeleteFiles = chkDeleteFiles_->isChecked() && f.pAllowImageUpload;
    f.pNoFileRename = chkNoFileRename_->isChecked() && f.pAllowImageUpload;
    if (f.thumbDVZoom) {
        if (f.thumbDVHeight <= 0) f.thumbDVHeight = thumbSetting(settings_, "thumbDVHeight", "250");
        if (f.thumbDVWidth <= 0) f.thumbDVWidth = thumbSetting(settings_, "thumbDVWidth", "250");
    }
    if (f.thumbTVZoom) {
        if (f.thumbTVHeight <= 0) f.thumbTVHeight = thumbSetting(settings_, "thumbTVHeight", "50");
        if (f.thumbTVWidth <= 0) f.thumbTVWidth = thumbSetting(settings_, "thumbTVWidth", "50");
    }
    // Uploads newly allowed take the image types; a field that already took uploads keeps its types.
    if (f.pAllowImageUpload && f.is_image() && (!wasAllowed || f.pUploadFileTypes.empty()))
        f.pUploadFileTypes = "jpg|jpeg|gif|png|webp";
    acceptWritten();  // shown as an image in both views, as the page then shows it
}

}  // namespace dravona
