#pragma once
// Makes a text field hold a video address shown as a video in the detail view and a thumbnail in
// the table view.
#include "desktop/dialogs/DialogSupport.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace dravona {

// A centred size box that selects its whole text when it gets the focus.
QLineEdit* sizeBox(QWidget* parent, const char* name);

class VideoOptionsDialog : public FieldOptionsDialog {
    Q_OBJECT
public:
    VideoOptionsDialog(OpenedProject& project, MyField& field, QWidget* parent = nullptr);
    void cmdOk_Click();

private:
    void checkChanged();

    QCheckBox* chkEmbedYoutube_;
    QGroupBox* frameTV_;
    QGroupBox* frameDV_;
    QLineEdit* txtTVWidth_;
    QLineEdit* txtTVHeight_;
    QLineEdit* txtDVWidth_;
    QLineEdit* txtDVHeight_;
    QLabel* lblWarning_;
};

}  // namespace dravona
