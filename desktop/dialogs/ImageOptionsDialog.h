#pragma once
// The image settings of a field: uploads, their size limit, and how the image is shown in the
// table view and the detail view.
#include <array>
#include <functional>
#include <utility>

#include "desktop/dialogs/DialogSupport.h"

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace dravona {

class ProgramSettings;

class ImageOptionsDialog : public FieldOptionsDialog {
    Q_OBJECT
public:
    ImageOptionsDialog(ProgramSettings& settings, OpenedProject& project, MyField& field, QWidget* parent = nullptr);
    void cmdOk_Click();
    // Index 0 table view, 1 detail view, 2 the upload size.
    void imgWarning_Click(int index);

private:
    ProgramSettings& settings_;
    struct View {
        QLineEdit* width;
        QLineEdit* height;
        QCheckBox* zoom;
        QCheckBox* fullsize;
        QLabel* warning;
    };
    void uploadsChanged();
    void fullsizeChanged(View& view);
    void warningRule();

    QCheckBox* chkAllowUploads_;
    QLineEdit* txtMaxImageSize_;
    QLabel* sizeLabel_;
    QCheckBox* chkDeleteFiles_;
    QCheckBox* chkNoFileRename_;
    QTabWidget* imageTab_;
    View tv_{};
    View dv_{};
    QString shownSize_;  // the size box as the dialog filled it
};

// A small clickable picture with a tooltip, an icon of the style.
QLabel* warningIcon(QWidget* parent, const char* name, int index, const char* tip, bool information,
                    std::function<void()> click);

// The check boxes of a field that takes uploads, added to `layout`: delete the files from the server
// when they are removed from the record, and keep the names of uploaded files.
std::pair<QCheckBox*, QCheckBox*> addUploadedFileChecks(QWidget* parent, QBoxLayout* layout);

}  // namespace dravona
