#include "desktop/dialogs/InformationWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/DesktopHelpers.h"
#include "model/MyField.h"
#include "model/MyTable.h"

namespace dravona {

std::vector<std::string> fieldInformation(const MyField& field) { return {"Index: " + std::to_string(field.Index)}; }

std::vector<std::string> tableStatistics(const MyTable& table) {
    int total = 0, hidden = 0, hiddenDV = 0, readOnly = 0, lookups = 0, autoFilled = 0;
    for (const MyField& f : table.Fields) {
        ++total;
        hidden += f.pHidden;
        hiddenDV += f.pHideInDetailView;
        readOnly += f.pReadOnly;
        if (!f.ParentTable.empty()) {
            ++lookups;
            autoFilled += f.AutoFill;
        }
    }
    return {"Total fields: " + std::to_string(total), "Hidden in table view: " + std::to_string(hidden),
            "Hidden in detail View: " + std::to_string(hiddenDV), "Read-only: " + std::to_string(readOnly),
            "Lookup fields: " + std::to_string(lookups) + " (from which, " + std::to_string(autoFilled) +
                " fields are Auto-filled)"};
}

InformationListWindow::InformationListWindow(const char* objectName, const std::string& caption,
                                             const std::vector<std::string>& entries, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName("txtTableStats");
    layout->addWidget(list_, 1);
    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName("cmdOK");
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    translateUI(this);
    setWindowTitle(QString::fromStdString(caption));
    for (const std::string& e : entries) list_->addItem(QString::fromStdString(e));
}

namespace {
InformationListWindow* showReplacing(QPointer<InformationListWindow>& open, InformationListWindow* fresh) {
    if (open) open->close();
    open = fresh;
    fresh->show();
    return fresh;
}
}  // namespace

InformationListWindow* showFieldInformation(QWidget* owner, const MyTable& table, const MyField& field) {
    static QPointer<InformationListWindow> open;
    return showReplacing(open, new InformationListWindow("frmFieldStats", "Info for field [" + table.name + "." + field.name + "]",
                                                         fieldInformation(field), owner));
}

InformationListWindow* showTableStatistics(QWidget* owner, const MyTable& table) {
    static QPointer<InformationListWindow> open;
    return showReplacing(open, new InformationListWindow("frmTableStats", "Statistics for table [" + table.name + "]",
                                                         tableStatistics(table), owner));
}

TableTipsWindow::TableTipsWindow(const MyTable* table, std::function<void(const std::string&)> act, QWidget* parent)
    : QDialog(parent), table_(table), act_(std::move(act)) {
    setObjectName("frmTableTips");
    setWindowFlags((windowFlags() | Qt::Dialog) & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    new QVBoxLayout(this);
    translateUI(this);
    if (!table_) return;
    setWindowTitle(QString("Suggestions/tips for the {tableName} table").replace("{tableName}", QString::fromStdString(table_->name)));
    populateHints();
}

void TableTipsWindow::populateHints() {
    if (!table_ || table_->getPK()) return;
    auto* button = new QPushButton("Add a primary key field to the table", this);
    button->setObjectName("cmdSuggestion");
    button->setProperty("Index", 0);
    button->setProperty("tag", "pk");
    button->setCursor(Qt::PointingHandCursor);
    layout()->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this] {
        if (act_) act_("pk");
        accept();
    });
}

std::vector<std::string> TableTipsWindow::suggestions() const {
    std::vector<std::string> tags;
    for (QPushButton* b : findChildren<QPushButton*>("cmdSuggestion")) tags.push_back(b->property("tag").toString().toStdString());
    return tags;
}

QDialog* showCsvChecklist(QWidget* mainWindow, const std::string& tableName) {
    static QPointer<QDialog> open;
    if (open) open->close();
    auto* window = new QDialog(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setObjectName("frmCSVChecklist");
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle("Imported CSV table checklist");
    window->setStyleSheet("QDialog { background: white; }");
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(
        "The table %%table%% was successfully imported from the CSV file. To complete the import process easily, we've compiled a checklist of remaining tasks you should follow.",
        window);
    label->setObjectName("Label");
    label->setWordWrap(true);
    layout->addWidget(label);
    const char* tasks[] = {
        "Add a primary key field, or set one of the fields as a primary key.",
        "Dravona assumed a default data type of VarChar of length 255 for all imported fields. Change data types of fields to suit the values you'll store in them.",
        "Set any other field and table properties as necessary."};
    for (int i = 0; i < 3; ++i) {
        auto* check = new QCheckBox(tasks[i], window);
        check->setObjectName("Check");
        check->setProperty("Index", i);
        layout->addWidget(check);
    }
    auto* done = new QPushButton("Done!", window);
    done->setObjectName("cmdOk");
    layout->addWidget(done, 0, Qt::AlignHCenter);
    QObject::connect(done, &QPushButton::clicked, window, &QDialog::close);
    translateUI(window);
    label->setText(label->text().replace("%%table%%", QString::fromStdString(tableName)));
    window->adjustSize();
    if (mainWindow) {
        const QRect inner = mainWindow->geometry();
        window->move(inner.left() + inner.width() - static_cast<int>(1.1 * window->width()),
                     inner.top() + (inner.height() - window->height()) / 2);
    }
    window->show();
    QApplication::beep();
    open = window;
    return window;
}

}  // namespace dravona
