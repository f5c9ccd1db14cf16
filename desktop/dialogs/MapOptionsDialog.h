#pragma once
// Makes a text field show a map: an interactive one in the detail view, a thumbnail in the table
// view, located by a link the user enters or by the user's own position.
#include <array>

#include "desktop/dialogs/DialogSupport.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace dravona {

class MapOptionsDialog : public FieldOptionsDialog {
    Q_OBJECT
public:
    MapOptionsDialog(OpenedProject& project, MyField& field, QWidget* parent = nullptr);
    void cmdOk_Click();

    static constexpr const char* mapHelpAddress = "https://dravona.example/help/media-tab#map-fields";
    static constexpr const char* apiKeyHelpAddress = "https://dravona.example/help/map-api-key";

private:
    void checkChanged();

    QCheckBox* chkEmbedMap_;
    std::array<QRadioButton*, 4> options_{};
    QGroupBox* frameTV_;
    QGroupBox* frameDV_;
    QLineEdit* txtDVHeight_;
    QLineEdit* txtTVWidth_;
    QLineEdit* txtTVHeight_;
    QLabel* lblWarningFieldLength_;
};

}  // namespace dravona
