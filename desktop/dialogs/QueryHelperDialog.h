#pragma once
// A larger editor for a calculated field's query: default query, table and field names, SQL
// functions, placeholders and joins to a parent or child table.
#include <QDialog>
#include <functional>
#include <string>

#include "desktop/DesktopProject.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace dravona {

class MyField;
class MyTable;

// The MySQL functions and operators offered by the helper, in the order shown.
const std::vector<std::string>& sqlFunctionNames();

class QueryHelperDialog : public QDialog {
    Q_OBJECT
    // The open project the window works on.
    OpenedProject& project_;

public:
    // `handToPage` receives the query on OK; the field page puts it into its box and commits.
    QueryHelperDialog(OpenedProject& project, MyTable* table, MyField* field, std::function<void(const std::string&)> handToPage,
                      QWidget* parent = nullptr);

    void cmdDefaultQuery_Click();
    void cmdInsertField_Click();
    void cmdInsertFunction_Click();
    void insertPlaceholder(int index);
    void cmdInsertJoinedTable_Click();
    void cmdRevertChanges_Click();
    void OKButton_Click();

    QPlainTextEdit* query() const { return txtSQL_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillTableFields();
    void insertAtCaret(const QString& text);
    void selectRange(int start, int end);

    MyTable* table_;
    MyField* field_;
    std::function<void(const std::string&)> handToPage_;
    QPlainTextEdit* txtSQL_;
    QComboBox* comboTables_;
    QComboBox* comboField_;
    QComboBox* comboSQLFunctions_;
    QComboBox* comboJoinTable_;
    QPushButton* ok_;
};

}  // namespace dravona
