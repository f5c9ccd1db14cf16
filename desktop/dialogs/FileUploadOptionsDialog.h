#pragma once
// Makes a field a file-upload field or stops it being one: accepted types, size limit, what
// happens to stored files, and how the field's link behaves in the table view.
#include <QString>
#include <string>
#include <vector>

#include "desktop/dialogs/DialogSupport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace dravona {

class ProgramSettings;

// The file types offered: the image types first, then the entries of add-ons/fileTypes.cfg (lines
// beginning with "#" skipped, blank lines kept as entries), or the built-in list when the file is
// missing or empty.
std::vector<std::string> offeredFileTypes(const std::string& configFile);

class FileUploadOptionsDialog : public FieldOptionsDialog {
    Q_OBJECT
public:
    FileUploadOptionsDialog(ProgramSettings& settings, OpenedProject& project, MyField& field, QWidget* parent = nullptr);
    void cmdOk_Click();
    void imgWarning_Click();
    void lblFileWarning_Click();

private:
    ProgramSettings& settings_;
    void load();
    void uploadsChanged();
    void behaviorChanged();
    void displayChanged();

    QCheckBox* chkAllowUploads_;
    QComboBox* comFileType_;
    QLabel* lblFileWarning_;
    QLabel* sizeLabel_;
    QLineEdit* txtMaxImageSize_;
    QLabel* imgWarning_;
    QCheckBox* chkDeleteFiles_;
    QCheckBox* chkNoFileRename_;
    QLabel* behaviorLabel_;
    QComboBox* comboLinkBehavior_;
    QLabel* displayLabel_;
    QComboBox* comboLinkDisplay_;
    QLabel* otherFieldLabel_;
    QComboBox* comboLinkDisplayField_;
    QLabel* lblOutOfRange_;  // names the field's values that lie outside what the dialog offers
    QString shownSize_;  // the size box as the dialog filled it
    std::string typesAtOpening_;  // the field's file types when the dialog opened
};

}  // namespace dravona
