#pragma once
// The query that fills a lookup field's drop-down: the default one of the model or the user's own.
#include <QDialog>
#include <functional>

#include "desktop/DesktopProject.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace dravona {

class FirstShown;
class MyField;

class CustomLookupQueryDialog : public QDialog {
    Q_OBJECT
    // The open project the window works on.
    OpenedProject& project_;

public:
    // `refillPage` fills the field page again from the field after OK.
    CustomLookupQueryDialog(OpenedProject& project, QWidget* parent = nullptr, std::function<void()> refillPage = {});

    MyField* f = nullptr;
    // Shows the field's settings: the check box and its own query, or the default one.
    void Update();
    void cmdOK_Click();
    void cmdReset_Click();
    // The timer's work: Reset is enabled while the query differs from the default.
    void checkDefaultQuery();

private:
    void checkChanged();
    bool differsFromDefault() const;

    QCheckBox* chkUseDefaultQuery_;
    QLabel* queryLabel_;
    QPlainTextEdit* txtCustomDVSQL_;
    QPushButton* cmdReset_;
    QLabel* helpText_;
    QTimer* timer_;
    std::function<void()> refillPage_;
    FirstShown* firstShown_ = nullptr;
};

// Opens the dialog for a lookup field the way the field page does: refused with "Please specify
// the parent table first." while the page has no parent table chosen.
void openCustomLookupQuery(OpenedProject& project, QWidget* owner, MyField& field, bool parentTableChosen, std::function<void()> refillPage);

}  // namespace dravona
