/*
 * Fills the link combo boxes from a field's stored values and writes the choices back when OK is
 * accepted. The constructor loads the values and then calls both change handlers itself, since
 * setting an index that is already current sends no signal. The behavior choice decides whether
 * the display choice is offered, and the display choice decides whether the list of other fields
 * is. The stored numbers are item positions in the lists, so the order of the items must not
 * change.
 */
#include "desktop/dialogs/LinkOptionsDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/DesktopHelpers.h"
#include "model/MyField.h"
#include "model/MyTable.h"

namespace dravona {

// The field is recognised by its name when it is left out. A field without an owner gives an empty
// list, and a `selected` that matches no other field leaves nothing selected.
void fillOtherFields(QComboBox* list, const MyField& field, const std::string& selected) {
    list->clear();
    int chosen = -1;
    if (field.Owner) {
        for (const MyField& other : field.Owner->Fields) {
            if (other.name == field.name) continue;
            list->addItem(QString::fromStdString(other.name));
            if (other.name == selected) chosen = list->count() - 1;
        }
    }
    list->setCurrentIndex(chosen);  // adding the first item selected it
}

LinkOptionsDialog::LinkOptionsDialog(OpenedProject& project, MyField& field, QWidget* parent)
    : FieldOptionsDialog(project, field, "Link options", parent) {
    setObjectName("frmLinkOptions");
    auto* layout = new QVBoxLayout(this);
    auto* behaviorLabel = new QLabel("Behavior of this field when clicked in the table view", this);
    comboLinkBehavior_ = new QComboBox(this);
    comboLinkBehavior_->setObjectName("comboLinkBehavior");
    displayLabel_ = new QLabel("Display the link in the table view as", this);
    displayLabel_->setObjectName("Label1");
    displayLabel_->setProperty("Index", 33);
    comboLinkDisplay_ = new QComboBox(this);
    comboLinkDisplay_->setObjectName("comboLinkDisplay");
    otherFieldLabel_ = new QLabel("The other field", this);
    otherFieldLabel_->setObjectName("Label1");
    otherFieldLabel_->setProperty("Index", 0);
    comboLinkDisplayField_ = new QComboBox(this);
    comboLinkDisplayField_->setObjectName("comboLinkDisplayField");
    for (QWidget* w : std::initializer_list<QWidget*>{behaviorLabel, comboLinkBehavior_, displayLabel_,
                                                      comboLinkDisplay_, otherFieldLabel_, comboLinkDisplayField_})
        layout->addWidget(w);
    layout->addStretch();
    addOkCancel(this, layout, {"&Ok", "cmdOk"}, {"Cancel", "cmdCancel"}, true, [this] { cmdOk_Click(); });
    setHelpTopic(comboLinkBehavior_, "comboLinkBehavior");
    setHelpTopic(comboLinkDisplay_, "comboLinkDisplay");
    setHelpTopic(comboLinkDisplayField_, "comboLinkDisplayField");

    translateUI(this);
    comboLinkDisplay_->addItems({"Field contents", "Clickable icon", "Contents of another field"});
    comboLinkDisplay_->setCurrentIndex(0);
    comboLinkBehavior_->addItems({"Select the record in the detail view (default behavior)",
                                  "No action (text only without link)"});
    // Types above 13 get two more entries, at positions 2 and 3. The other types have only 0 and
    // 1, so a stored 3 is put back to 0 below.
    if (f.pDataType > 13) {
        comboLinkBehavior_->addItem("Web link (http://www.example.com)");
        comboLinkBehavior_->addItem("Email link (mailto:someone@example.com)");
    }
    comboLinkBehavior_->setCurrentIndex(0);
    // Connected only now, so that filling the lists does not run the handlers.
    connect(comboLinkBehavior_, &QComboBox::currentIndexChanged, this, &LinkOptionsDialog::behaviorChanged);
    connect(comboLinkDisplay_, &QComboBox::currentIndexChanged, this, &LinkOptionsDialog::displayChanged);
    comboLinkDisplay_->hide();
    displayLabel_->hide();
    comboLinkDisplayField_->hide();
    otherFieldLabel_->hide();
    // A web or e-mail link that the field's type does not offer goes back to the default at once.
    if (f.pLinkBehavior > comboLinkBehavior_->count() - 1) f.pLinkBehavior = 0;
    comboLinkBehavior_->setCurrentIndex(f.pLinkBehavior < 0 ? 0 : f.pLinkBehavior);
    behaviorChanged();
    // This must follow behaviorChanged, which resets the display to 0 for behaviors 0 and 1. A
    // stored value outside 0 to 2 is shown as 0.
    comboLinkDisplay_->setCurrentIndex(f.pLinkDisplay >= 0 && f.pLinkDisplay <= 2 ? f.pLinkDisplay : 0);
    displayChanged();
    fillOtherFields(comboLinkDisplayField_, f, f.pLinkDisplayField);
}

void LinkOptionsDialog::behaviorChanged() {
    if (comboLinkBehavior_->currentIndex() >= 2) {
        comboLinkDisplay_->setVisible(true);
        displayLabel_->setVisible(true);
    } else {
        comboLinkDisplay_->setCurrentIndex(0);
        // Called directly because the line above sends no signal when the display was already 0.
        displayChanged();
        comboLinkDisplay_->setVisible(false);
        displayLabel_->setVisible(false);
    }
}

void LinkOptionsDialog::displayChanged() {
    const bool other = comboLinkDisplay_->currentIndex() == 2;
    comboLinkDisplayField_->setVisible(other);
    otherFieldLabel_->setVisible(other);
}

// The check comes before any write, so a refused OK leaves the field as it was and the dialog
// open. The name of the other field is stored only with display 2; otherwise it is emptied.
void LinkOptionsDialog::cmdOk_Click() {
    const bool other = comboLinkDisplay_->currentIndex() == 2;
    if (other && comboLinkDisplayField_->currentIndex() < 0) {
        showMessage(desktopMessages(), "You chose to display the link as contents of another field, but you didn't specify which field!",
                    MessageIcon::Exclamation);
        comboLinkDisplayField_->setFocus();
        return;
    }
    f.pLinkDisplayField = other ? comboLinkDisplayField_->currentText().toStdString() : std::string();
    f.pLinkBehavior = comboLinkBehavior_->currentIndex();
    f.pLinkDisplay = comboLinkDisplay_->currentIndex();
    acceptWritten();
}

}  // namespace dravona
