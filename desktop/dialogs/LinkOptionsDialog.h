#pragma once
// How a field's value behaves and looks when clicked in the table view.
#include "desktop/dialogs/DialogSupport.h"

class QComboBox;
class QLabel;

namespace dravona {

class LinkOptionsDialog : public FieldOptionsDialog {
    Q_OBJECT
public:
    LinkOptionsDialog(OpenedProject& project, MyField& field, QWidget* parent = nullptr);
    void cmdOk_Click();

private:
    void behaviorChanged();
    void displayChanged();

    QComboBox* comboLinkBehavior_;
    QComboBox* comboLinkDisplay_;
    QComboBox* comboLinkDisplayField_;
    QLabel* displayLabel_;
    QLabel* otherFieldLabel_;
};

// Fills a list with the names of the other fields of `field`'s table, selecting `selected`.
void fillOtherFields(QComboBox* list, const MyField& field, const std::string& selected);

}  // namespace dravona
