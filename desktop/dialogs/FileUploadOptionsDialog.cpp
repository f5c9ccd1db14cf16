/*
 * Edits how one field takes uploaded files: the accepted types, the size limit, the handling of
 * stored files and the link in the table view. The constructor builds the controls and then loads
 * the field into them; the upload check box switches the rest on or off, and the behaviour list
 * decides whether the display choices are visible. Types pass between the field's "a|b" form and
 * the list's "a, b" form. OK checks newly chosen types first, then writes to the field and hands
 * over to acceptWritten. It relies on the size text and types that loading recorded.
 */
#include "desktop/dialogs/FileUploadOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <tuple>
#include <fstream>
#include <stdexcept>

#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/ImageOptionsDialog.h"
#include "desktop/dialogs/LinkOptionsDialog.h"
#include "desktop/dialogs/VideoOptionsDialog.h"
#include "model/MyField.h"
#include "project/Paths.h"
#include "project/RefusedUploadTypes.h"
#include "project/Settings.h"

namespace dravona {

namespace {
// Serves two ends: the entry put first in the offered list, and the test in cmdOk_Click for
// whether a field keeps its image settings.
const char* const imageTypes = "jpg|jpeg|gif|png|webp";

}  // namespace

// Reads one group of types per line, skipping lines that start with #. A missing or empty file
// gives the built-in groups; a file holding nothing but # lines has still been read, so the image
// group alone is offered.
std::vector<std::string> offeredFileTypes(const std::string& configFile) {
    std::vector<std::string> fromFile;
    std::ifstream in(configFile, std::ios::binary);
    std::string line;
    bool any = false;
    while (in && std::getline(in, line)) {
        any = true;
        // Binary mode can leave the carriage return of a Windows line end in the line; kept, it
        // would stop the entry from matching the field's types.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '#') continue;
        fromFile.push_back(line);
    }
    if (!any) return {imageTypes, "csv|xls|xlsx|xlsm|ods", "txt|doc|docx|docm|odt|pdf|rtf",
                      "mov|avi|swf|asf|wmv|mpg|mpeg", "mp3|wav|mid|midi|wma", "zip|rar|gz|tar|iso"};
    // The image group comes first whatever the file holds, and cmdOk_Click counts on that: with
    // the blank item at 0, index 1 is its default.
    fromFile.insert(fromFile.begin(), imageTypes);
    return fromFile;
}

FileUploadOptionsDialog::FileUploadOptionsDialog(ProgramSettings& settings, OpenedProject& project, MyField& field, QWidget* parent)
    : FieldOptionsDialog(project, field, "File upload options", parent), settings_(settings) {
    setObjectName("frmUploadOptions");
    auto* layout = new QVBoxLayout(this);
    chkAllowUploads_ = new QCheckBox("Allow users to upload these file types", this);
    chkAllowUploads_->setObjectName("PicField_chkAllowUploads");
    layout->addWidget(chkAllowUploads_);
    auto* typeRow = new QHBoxLayout;
    comFileType_ = new QComboBox(this);
    comFileType_->setObjectName("PicField_comFileType");
    lblFileWarning_ = new ClickLabel("<u>Danger!</u>", [this] { lblFileWarning_Click(); }, this);
    lblFileWarning_->setObjectName("picField_lblFileWarning");
    lblFileWarning_->setStyleSheet("color: red;");
    typeRow->addWidget(comFileType_, 1);
    typeRow->addWidget(lblFileWarning_);
    layout->addLayout(typeRow);
    auto* sizeRow = new QHBoxLayout;
    sizeLabel_ = new QLabel("Maximum acceptable file size (KB)", this);
    txtMaxImageSize_ = sizeBox(this, "PicField_txtMaxImageSize");
    imgWarning_ = warningIcon(this, "imgWarning", -1, "Important info regarding upload limits.", true, [this] { imgWarning_Click(); });
    sizeRow->addWidget(sizeLabel_);
    sizeRow->addWidget(txtMaxImageSize_);
    sizeRow->addWidget(imgWarning_);
    sizeRow->addStretch();
    layout->addLayout(sizeRow);
    std::tie(chkDeleteFiles_, chkNoFileRename_) = addUploadedFileChecks(this, layout);
    behaviorLabel_ = new QLabel("Behavior of this field when clicked in the table view", this);
    comboLinkBehavior_ = new QComboBox(this);
    comboLinkBehavior_->setObjectName("comboLinkBehavior");
    displayLabel_ = new QLabel("Display the link in the table view as", this);
    comboLinkDisplay_ = new QComboBox(this);
    comboLinkDisplay_->setObjectName("comboLinkDisplay");
    otherFieldLabel_ = new QLabel("The other field", this);
    comboLinkDisplayField_ = new QComboBox(this);
    comboLinkDisplayField_->setObjectName("comboLinkDisplayField");
    for (QWidget* w : std::initializer_list<QWidget*>{behaviorLabel_, comboLinkBehavior_, displayLabel_, comboLinkDisplay_,
                                                      otherFieldLabel_, comboLinkDisplayField_})
        layout->addWidget(w);
    lblOutOfRange_ = new QLabel(this);
    lblOutOfRange_->setObjectName("lblOutOfRange");
    lblOutOfRange_->setStyleSheet("color: red;");
    lblOutOfRange_->setWordWrap(true);
    lblOutOfRange_->hide();
    layout->addWidget(lblOutOfRange_);
    layout->addStretch();
    addOkCancel(this, layout, {"&Ok", "cmdOk"}, {"Cancel", "cmdCancel"}, true, [this] { cmdOk_Click(); });
    setHelpTopic(chkAllowUploads_, "img3");
    setHelpTopic(comFileType_, "fileType");
    setHelpTopic(txtMaxImageSize_, "img4");
    setHelpTopic(chkDeleteFiles_, "delFiles");
    setHelpTopic(chkNoFileRename_, "noRename");
    setHelpTopic(comboLinkDisplay_, "comboLinkDisplay");
    setHelpTopic(comboLinkDisplayField_, "comboLinkDisplayField");

    translateUI(this);
    // The exception is kept inside the constructor, since openMediaDialog tests failedToLoad() on
    // the finished object instead of catching.
    try {
        load();
    } catch (const std::exception& e) {
        const ErrorInfo error = errorInfoOf(e);
        showMessage(desktopMessages(), "Error " + std::to_string(error.code) + " (" + error.text +
                    ") in procedure Form_Load of Form frmUploadOptions");
        failedToLoad_ = true;
    }
}

// Fills the controls from the field, but also writes to it in one place: link behaviour 3 becomes
// 0 at once. The base class's copy lets Cancel or an unchanged OK bring the 3 back.
void FileUploadOptionsDialog::load() {
    // Starts with everything but OK and Cancel disabled; uploadsChanged then enables the controls
    // in its own list. An input added to this dialog has to be added there too, or it stays
    // disabled.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->objectName() != "cmdOk" && w->objectName() != "cmdCancel") w->setEnabled(false);
    }
    chkAllowUploads_->setEnabled(true);
    connect(chkAllowUploads_, &QCheckBox::toggled, this, &FileUploadOptionsDialog::uploadsChanged);
    chkAllowUploads_->setChecked(f.pAllowImageUpload);
    // setChecked emits toggled only on a change, so a field without uploads would not reach the
    // handler through the signal. The behaviour list is still empty here, which keeps
    // uploadsChanged from replacing the field's link settings.
    uploadsChanged();
    chkDeleteFiles_->setChecked(f.pAllowImageUpload && f.pDeleteFiles);
    chkNoFileRename_->setChecked(f.pAllowImageUpload && f.pNoFileRename);
    if (f.pAllowImageUpload) {
        // Rounds down for negative sizes too, where integer division alone would round towards
        // zero: 153600 shows 150, 1500 shows 1, and -1 shows -1 instead of 0.
        txtMaxImageSize_->setText(QString::number(f.pMaxUploadSize / 1024 - (f.pMaxUploadSize % 1024 < 0 ? 1 : 0)));
    }
    comFileType_->addItem(QString());
    int selected = -1;
    for (const std::string& entry : offeredFileTypes(installationFolder() + "/add-ons/fileTypes.cfg")) {
        comFileType_->addItem(QString::fromStdString(entry).replace("|", ", "));
        if (entry == f.pUploadFileTypes) selected = comFileType_->count() - 1;
    }
    if (selected < 0 && !f.pUploadFileTypes.empty()) {
        // Types that the list does not offer (typed into the project file, or offered by an
        // earlier list) are shown as they are and kept.
        comFileType_->addItem(QString::fromStdString(f.pUploadFileTypes).replace("|", ", "));
        selected = comFileType_->count() - 1;
    }
    // Stays at -1, nothing chosen, for a field with no types; OK then takes the entry at index 1.
    comFileType_->setCurrentIndex(selected);
    // cmdOk_Click compares with this text to tell an untouched size from a retyped one, as whole
    // kilobytes cannot give back the exact bytes.
    shownSize_ = txtMaxImageSize_->text();
    typesAtOpening_ = f.pUploadFileTypes;
    comboLinkDisplay_->addItems({"Field contents", "Clickable icon", "Contents of another field"});
    comboLinkDisplay_->setCurrentIndex(0);
    comboLinkBehavior_->addItems({"Select the record in the detail view (default behavior)",
                                  "No action (text only without link)", "Download link"});
    comboLinkBehavior_->setCurrentIndex(0);
    comboLinkDisplay_->hide();
    comboLinkDisplayField_->hide();
    otherFieldLabel_->hide();
    displayLabel_->hide();
    connect(comboLinkBehavior_, &QComboBox::currentIndexChanged, this, &FileUploadOptionsDialog::behaviorChanged);
    connect(comboLinkDisplay_, &QComboBox::currentIndexChanged, this, &FileUploadOptionsDialog::displayChanged);
    // An e-mail link is not offered for uploads: it becomes the default behaviour. A value that is
    // none of the field's choices (a project written elsewhere) is shown as no choice, said in
    // red, and kept unless the owner chooses one.
    if (f.pLinkBehavior == 3) f.pLinkBehavior = 0;
    QStringList outside;
    const bool behaviorOutside = f.pLinkBehavior < 0 || f.pLinkBehavior > 2;
    if (behaviorOutside)
        outside << QString("The link behavior of this field is %1, which is none of the choices (0 to 2).").arg(f.pLinkBehavior);
    const bool displayOutside = f.pLinkDisplay < 0 || f.pLinkDisplay > 2;
    if (displayOutside)
        outside << QString("The link display of this field is %1, which is none of the choices (0 to 2).").arg(f.pLinkDisplay);
    if (f.pAllowImageUpload && f.pMaxUploadSize < 0)
        outside << QString("The maximum file size of this field is %1 bytes, below its range (0 to 2147483647).")
                       .arg(f.pMaxUploadSize);
    // The behaviour must be set before the display: behaviorChanged puts the display back to 0 for
    // behaviours 0 and 1 and would overwrite the field's value. The handlers are also called
    // directly, because setting an index that is already current emits no signal.
    comboLinkBehavior_->setCurrentIndex(behaviorOutside ? -1 : f.pLinkBehavior);
    behaviorChanged();
    comboLinkDisplay_->setCurrentIndex(displayOutside ? -1 : f.pLinkDisplay);
    displayChanged();
    fillOtherFields(comboLinkDisplayField_, f, f.pLinkDisplayField);
    if (!outside.isEmpty()) {
        outside << "Each is kept as it is unless you change it here.";
        lblOutOfRange_->setText(outside.join("\n"));
        lblOutOfRange_->show();
    }
}

void FileUploadOptionsDialog::uploadsChanged() {
    const bool on = chkAllowUploads_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{comFileType_, lblFileWarning_, txtMaxImageSize_, sizeLabel_, imgWarning_,
                                                      chkDeleteFiles_, chkNoFileRename_, behaviorLabel_, comboLinkBehavior_,
                                                      displayLabel_, comboLinkDisplay_, otherFieldLabel_, comboLinkDisplayField_})
        w->setEnabled(on);
    if (on && comboLinkBehavior_->count() > 2 && comboLinkBehavior_->currentIndex() == 0) {
        // Turning uploads on replaces the default behaviour 0 with Download link (2) and sets the
        // display to Clickable icon (1). Other behaviours are left alone, and turning uploads off
        // again does not bring the old choice back.
        comboLinkBehavior_->setCurrentIndex(2);
        comboLinkDisplay_->setCurrentIndex(1);
    }
}

void FileUploadOptionsDialog::behaviorChanged() {
    // (no choice: a behaviour the list does not hold, whose display is shown as it is)
    if (comboLinkBehavior_->currentIndex() > 1 || comboLinkBehavior_->currentIndex() < 0) {
        comboLinkDisplay_->show();
        displayLabel_->show();
    } else {
        // Behaviours 0 and 1 have no display choice, so it returns to Field contents.
        // displayChanged is called directly because no signal comes when the index was 0 already.
        comboLinkDisplay_->setCurrentIndex(0);
        displayChanged();
        comboLinkDisplay_->hide();
        displayLabel_->hide();
    }
}

void FileUploadOptionsDialog::displayChanged() {
    const bool other = comboLinkDisplay_->currentIndex() == 2;
    comboLinkDisplayField_->setVisible(other);
    otherFieldLabel_->setVisible(other);
}

void FileUploadOptionsDialog::imgWarning_Click() {
    showMessage(desktopMessages(), "The actual maximum upload size is determined by the value you use here AND the value of the \"upload_max_filesize\" configuration variable in php.ini, whichever is smaller.");
}

void FileUploadOptionsDialog::lblFileWarning_Click() {
    showMessage(desktopMessages(), "You can allow additional file types by adding them in the file\r\n" + installationFolder() +
                    "/add-ons/fileTypes.cfg\r\n\r\nHowever, beware of security issues. Never allow file types like php, cgi, pl, jsp, asp, c ... etc. This could allow malicious users to upload executable code to your server and cause unrecoverable damage.\r\n\r\nA good rule here is: If you're in doubt about a file type, don't add it.",
                MessageIcon::Critical, "Security Warning!");
}

void FileUploadOptionsDialog::cmdOk_Click() {
    if (chkAllowUploads_->isChecked()) {
        // Types the application refuses whatever a field allows are not given to a field: uploads
        // of them would all be refused. (Types the field held already are the owner's to change.)
        const int chosen = comFileType_->currentIndex() <= 0 ? 1 : comFileType_->currentIndex();
        const std::string types = comFileType_->itemText(chosen).replace(", ", "|").toStdString();
        if (types != typesAtOpening_) {
            if (const std::vector<std::string> refused = refusedTypesOf(types, refusedUploadTypes()); !refused.empty()) {
                showMessage(desktopMessages(),
                            refusedTypesText(refused) + " Choose other file types, and take these out of " +
                                installationFolder() + "/add-ons/fileTypes.cfg.",
                            MessageIcon::Exclamation, "Security Warning!");
                comFileType_->setFocus();
                // Leaves before the first write to the field, so the dialog stays open with
                // nothing half stored.
                return;
            }
        }
        // Read before the next line overwrites it; the size branch needs to know whether the box
        // was filled from a stored size.
        const bool wasAllowed = f.pAllowImageUpload;
        f.pAllowImageUpload = true;
        const int index = comFileType_->currentIndex() <= 0 ? 1 : comFileType_->currentIndex();
        f.pUploadFileTypes = comFileType_->itemText(index).replace(", ", "|").toStdString();
        if (f.pUploadFileTypes != imageTypes && f.pUploadFileTypes != "jpg|jpeg|gif|png") {
            // A field whose types are not an image group loses its image display and thumbnail
            // settings; the group without webp counts as images too.
            f.pDetailImage = f.pTableImage = false;
            f.thumbDVFullsize = f.thumbTVFullsize = false;
            f.thumbDVHeight = f.thumbDVWidth = f.thumbTVHeight = f.thumbTVWidth = 0;
        }
        // An untouched nonzero size keeps its bytes: 1500 shows as "1" and would otherwise become
        // 1024. Text of ten or more characters is stored as the largest int without being read.
        // The rest is read as kilobytes, so "150" gives 153600.
        const QString size = txtMaxImageSize_->text();
        if (wasAllowed && size == shownSize_ && f.pMaxUploadSize != 0) {
            // the size as it was: not rounded to whole kilobytes (nor brought into its range)
        } else if (size.size() > 9) {
            f.pMaxUploadSize = 2147483647;
        } else {
            // A result of 0, as from an empty box or text without a number, is replaced by the
            // defaultFileUploadLimit setting, also in kilobytes; the "100" passed with it would
            // make 102400 bytes.
            f.pMaxUploadSize = kilobytesFromText(size);
            if (f.pMaxUploadSize == 0)
                f.pMaxUploadSize = kilobytesFromText(QString::fromStdString(settings_.RegisteryGetSetting("defaultFileUploadLimit", "100")));
        }
        f.pDeleteFiles = chkDeleteFiles_->isChecked();
        f.pNoFileRename = chkNoFileRename_->isChecked();
        // No choice (a value outside the list, left as it was): the field keeps its own.
        if (comboLinkBehavior_->currentIndex() >= 0) f.pLinkBehavior = comboLinkBehavior_->currentIndex();
        if (comboLinkDisplay_->currentIndex() >= 0) {
            // The other field's name is stored for display 2 alone; for 0 and 1, or with no field
            // chosen, it is cleared so that no stale name remains.
            f.pLinkDisplay = comboLinkDisplay_->currentIndex();
            f.pLinkDisplayField = (f.pLinkDisplay == 2 && comboLinkDisplayField_->currentIndex() >= 0)
                                      ? comboLinkDisplayField_->currentText().toStdString()
                                      : std::string();
        }
    } else {
        // Without uploads the types are emptied and the size returns to 153600 bytes (150 KB); the
        // link and image settings are not touched here.
        f.pAllowImageUpload = false;
        f.pUploadFileTypes.clear();
        f.pMaxUploadSize = 153600;
        f.pDeleteFiles = f.pNoFileRename = false;
    }
    acceptWritten();
}

}  // namespace dravona
