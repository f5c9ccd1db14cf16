#pragma once
// Windows that tell about the current field or table without changing the project: the field
// information, the table statistics, the table tips, and the checklist after a CSV import.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QListWidget;

namespace dravona {

class MyField;
class MyTable;

// The entries of the field information and table statistics lists.
std::vector<std::string> fieldInformation(const MyField& field);
std::vector<std::string> tableStatistics(const MyTable& table);

// A small list window with an OK button (which Esc presses too).
class InformationListWindow : public QDialog {
    Q_OBJECT
public:
    InformationListWindow(const char* objectName, const std::string& caption, const std::vector<std::string>& entries,
                          QWidget* parent = nullptr);
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_;
};

// Shows the field information (frmFieldStats) or table statistics (frmTableStats) window without
// modality; an open one of the same kind is closed first.
InformationListWindow* showFieldInformation(QWidget* owner, const MyTable& table, const MyField& field);
InformationListWindow* showTableStatistics(QWidget* owner, const MyTable& table);

// Suggestions for a table; a click on one calls `act` with its tag ("pk": add a primary key).
class TableTipsWindow : public QDialog {
    Q_OBJECT
public:
    TableTipsWindow(const MyTable* table, std::function<void(const std::string&)> act, QWidget* parent = nullptr);
    // The tags of the suggestions shown.
    std::vector<std::string> suggestions() const;
    void populateHints();

private:
    const MyTable* table_;
    std::function<void(const std::string&)> act_;
};

// The modeless checklist shown after a table was made from a CSV file; it stays on top. A second
// import closes the open one first.
QDialog* showCsvChecklist(QWidget* mainWindow, const std::string& tableName);

}  // namespace dravona
