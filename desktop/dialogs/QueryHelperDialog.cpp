/*
 * Helps the user write the SQL of a calculated field by inserting names, functions, placeholders
 * and joins into a text box. The insert buttons go through insertAtCaret, while the default query
 * and the join replace the whole text and then select the part they added. Names are always
 * written in backticks by quoted, and the join relies on that form to find its place in the query.
 * The field is only read here: OK hands the text to the handToPage_ callback, and Cancel drops it.
 * The table, the field and the project's database may each be null, and the parts that need them
 * then do nothing.
 */
#include "desktop/dialogs/QueryHelperDialog.h"
#include "desktop/DesktopProject.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/DialogSupport.h"
#include "model/MyDB.h"
#include "model/MyField.h"
#include "model/MyTable.h"

namespace dravona {

namespace {
constexpr const char* calculatedFieldsHelpAddress = "https://dravona.example/help/calculated-fields";

// `caption` is the text of the link, `tag` what a click inserts into the query and `tip` the
// tooltip.
struct Placeholder {
    const char* caption;
    const char* tag;
    const char* tip;
};
// The index of an entry is passed to insertPlaceholder. The number of entries, six, is also
// written in the constructor's loop and in the range check there, so a new entry needs all three
// changed.
constexpr Placeholder placeholders[] = {
    {"Record ID", "%ID%", "Will be replaced with the ID (primary key) value of the current record before executing the query."},
    {"Username", "%USERNAME%", "Will be replaced with the currently logged username before executing the query."},
    {"Group ID", "%GROUPID%", "Will be replaced with the group ID of the currently logged username before executing the query."},
    {"Group name", "%GROUP%", "Will be replaced with the group name of the currently logged username before executing the query."},
    {"Table name", "%TABLENAME%", "Will be replaced with the table name of the current table."},
    {"Primary key field", "%PKFIELD%", "Will be replaced with the primary key field name of the current table."},
};

// The same form is used for writing names and for searching them: a query with FROM orders,
// without backticks, is not recognised as containing FROM `orders`.
QString quoted(const std::string& name) { return "`" + QString::fromStdString(name) + "`"; }

}  // namespace

// The list is built at the first call and kept for the life of the program, so the reference stays
// valid.
const std::vector<std::string>& sqlFunctionNames() {
    static const std::vector<std::string> names = {
        "ABS", "ACOS", "ADDDATE", "ADDTIME", "ASCII", "ASIN", "ATAN", "ATAN2", "AVG", "BIN", "BINARY", "CASE",
        "CAST", "CEIL", "CEILING", "CHAR_LENGTH", "CHARACTER_LENGTH", "COALESCE", "CONCAT", "CONCAT_WS",
        "CONNECTION_ID", "CONV", "CONVERT", "COS", "COT", "COUNT", "CURDATE", "CURRENT_DATE", "CURRENT_TIME",
        "CURRENT_TIMESTAMP", "CURRENT_USER", "CURTIME", "DATABASE", "DATE", "DATE_ADD", "DATE_FORMAT",
        "DATE_SUB", "DATEDIFF", "DAY", "DAYNAME", "DAYOFMONTH", "DAYOFWEEK", "DAYOFYEAR", "DEGREES", "DIV",
        "ENCRYPT", "EXP", "EXTRACT", "FIELD", "FIND_IN_SET", "FLOOR", "FORMAT", "FROM_DAYS", "GREATEST",
        "HOUR", "IF", "IFNULL", "INSERT", "INSTR", "ISNULL", "LAST_DAY", "LAST_INSERT_ID", "LCASE", "LEAST",
        "LEFT", "LENGTH", "LN", "LOCALTIME", "LOCALTIMESTAMP", "LOCATE", "LOG", "LOG10", "LOG2", "LOWER",
        "LPAD", "LTRIM", "MAKEDATE", "MAKETIME", "MAX", "MD5", "MICROSECOND", "MID", "MIN", "MINUTE", "MOD",
        "MONTH", "MONTHNAME", "NOW", "NULLIF", "OLD_PASSWORD", "PASSWORD", "PERIOD_ADD", "PERIOD_DIFF", "PI",
        "POSITION", "POW", "POWER", "QUARTER", "RADIANS", "RAND", "REPEAT", "REPLACE", "REVERSE", "RIGHT",
        "ROUND", "RPAD", "RTRIM", "SEC_TO_TIME", "SECOND", "SESSION_USER", "SIGN", "SIN", "SPACE", "SQRT",
        "STR_TO_DATE", "STRCMP", "SUBDATE", "SUBSTR", "SUBSTRING", "SUBSTRING_INDEX", "SUBTIME", "SUM",
        "SYSDATE", "SYSTEM_USER", "TAN", "TIME", "TIME_FORMAT", "TIME_TO_SEC", "TIMEDIFF", "TIMESTAMP",
        "TO_DAYS", "TRIM", "TRUNCATE", "UCASE", "UPPER", "USER", "VERSION", "WEEK", "WEEKDAY", "WEEKOFYEAR",
        "YEAR", "YEARWEEK"};
    return names;
}

// Builds the controls first, connects them, and only then fills in the texts and lists that depend
// on the project. The callback is moved into the dialog and called at most once for each OK.
QueryHelperDialog::QueryHelperDialog(OpenedProject& project, MyTable* table, MyField* field, std::function<void(const std::string&)> handToPage,
                                     QWidget* parent)
    : QDialog(parent), project_(project), table_(table), field_(field), handToPage_(std::move(handToPage)) {
    setObjectName("frmCalculatedFieldQueryHelper");
    setWindowTitle("Query helper");
    setWindowFlags((windowFlags() | Qt::Dialog) & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setMinimumSize(855, 480);
    auto* grid = new QGridLayout(this);
    auto* title = new QLabel(this);
    title->setObjectName("lblQuery");
    grid->addWidget(title, 0, 0, 1, 2);
    txtSQL_ = new QPlainTextEdit(this);
    txtSQL_->setObjectName("txtSQL");
    // Lets eventFilter see the keys before the text box does.
    txtSQL_->installEventFilter(this);
    // Tab moves on to the next control (Ctrl+Tab types a tab, see eventFilter).
    txtSQL_->setTabChangesFocus(true);
    grid->addWidget(txtSQL_, 1, 0, 2, 1);

    auto* variables = new QGroupBox(" Variables ", this);
    variables->setObjectName("frameCalculatedFieldSQLVariables");
    auto* varLayout = new QGridLayout(variables);
    for (int i = 0; i < 6; ++i) {
        auto* link = new ClickLabel(QString("<u>%1</u>").arg(placeholders[i].caption), [this, i] { insertPlaceholder(i); }, variables);
        link->setObjectName("linkInsertCalculatedFieldVar");
        link->setProperty("Index", i);
        link->setToolTip(placeholders[i].tip);
        link->setStyleSheet("color: palette(link);");
        // Two links to a row: index 3 goes to row 1, column 1.
        varLayout->addWidget(link, i / 2, i % 2);
    }
    grid->addWidget(variables, 1, 1);
    auto* fields = new QGroupBox(" Fields ", this);
    fields->setObjectName("frameInsertField");
    auto* fieldsLayout = new QVBoxLayout(fields);
    comboTables_ = new QComboBox(fields);
    comboTables_->setObjectName("comboTables");
    comboTables_->setToolTip("Select table");
    comboField_ = new QComboBox(fields);
    comboField_->setObjectName("comboField");
    comboField_->setToolTip("Select field");
    auto* insertField = new QPushButton("Insert", fields);
    insertField->setObjectName("cmdInsertField");
    fieldsLayout->addWidget(comboTables_);
    fieldsLayout->addWidget(comboField_);
    fieldsLayout->addWidget(insertField);
    grid->addWidget(fields, 2, 1);

    auto* bottom = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* defaultQuery = new QPushButton("Default query", this);
    defaultQuery->setObjectName("cmdDefaultQuery");
    auto* revert = new QPushButton("Revert all changes", this);
    revert->setObjectName("cmdRevertChanges");
    auto* help = new ClickLabel("<u>Help and examples</u>", [] { openWebAddress(calculatedFieldsHelpAddress); }, this);
    help->setObjectName("lnkHelpExamples");
    help->setToolTip("Read documentation and examples for calculated fields (link opens in your default browser)");
    left->addWidget(defaultQuery);
    left->addWidget(revert);
    left->addWidget(help);
    bottom->addLayout(left);
    auto* joins = new QGroupBox(" Join with parent/child table ", this);
    joins->setObjectName("frameJoins");
    auto* joinsLayout = new QHBoxLayout(joins);
    comboJoinTable_ = new QComboBox(joins);
    comboJoinTable_->setObjectName("comboJoinTable");
    auto* insertJoin = new QPushButton("Insert", joins);
    insertJoin->setObjectName("cmdInsertJoinedTable");
    joinsLayout->addWidget(comboJoinTable_, 1);
    joinsLayout->addWidget(insertJoin);
    bottom->addWidget(joins, 1);
    auto* functions = new QGroupBox("SQL functions", this);
    functions->setObjectName("frameSQLFunctions");
    auto* functionsLayout = new QHBoxLayout(functions);
    comboSQLFunctions_ = new QComboBox(functions);
    comboSQLFunctions_->setObjectName("comboSQLFunctions");
    for (const std::string& name : sqlFunctionNames()) comboSQLFunctions_->addItem(QString::fromStdString(name));
    // Adding the first item selected it. With -1 the box starts empty, and Insert does nothing
    // until a function is picked.
    comboSQLFunctions_->setCurrentIndex(-1);
    auto* insertFunction = new QPushButton("Insert", functions);
    insertFunction->setObjectName("cmdInsertFunction");
    functionsLayout->addWidget(comboSQLFunctions_, 1);
    functionsLayout->addWidget(insertFunction);
    bottom->addWidget(functions, 1);
    grid->addLayout(bottom, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CancelButton");
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("OKButton");
    ok_->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok_);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);

    // activated is sent only for a choice made by the user, so the constructor calls
    // fillTableFields itself after filling the tables.
    connect(comboTables_, &QComboBox::activated, this, &QueryHelperDialog::fillTableFields);
    connect(insertField, &QPushButton::clicked, this, &QueryHelperDialog::cmdInsertField_Click);
    connect(insertFunction, &QPushButton::clicked, this, &QueryHelperDialog::cmdInsertFunction_Click);
    connect(insertJoin, &QPushButton::clicked, this, &QueryHelperDialog::cmdInsertJoinedTable_Click);
    connect(defaultQuery, &QPushButton::clicked, this, &QueryHelperDialog::cmdDefaultQuery_Click);
    connect(revert, &QPushButton::clicked, this, &QueryHelperDialog::cmdRevertChanges_Click);
    connect(ok_, &QPushButton::clicked, this, &QueryHelperDialog::OKButton_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    translateUI(this);
    title->setText("SQL query for calculating the value of " + (field_ ? quoted(field_->name) : QString()) + " field");
    if (field_) txtSQL_->setPlainText(QString::fromStdString(field_->calculatedFieldSQL));
    if (project_.db) {
        for (const MyTable& t : project_.db->Tables) comboTables_->addItem(QString::fromStdString(t.name));
    }
    comboTables_->setCurrentIndex(-1);
    // With no table selected this just leaves the field list empty.
    fillTableFields();
    if (table_) {
        // Parents come before children. The list does not record which is which;
        // cmdInsertJoinedTable_Click works out the direction from the lookup fields.
        for (const std::string& n : table_->getParentTables()) comboJoinTable_->addItem(QString::fromStdString(n));
        for (const std::string& n : table_->getChildTables()) comboJoinTable_->addItem(QString::fromStdString(n));
    }
    comboJoinTable_->setCurrentIndex(-1);
}

// Rebuilds the field list for the selected table. Without a database, a selection or a table of
// that name the list stays empty. No field is preselected, so Insert gives the table name alone
// until one is chosen.
void QueryHelperDialog::fillTableFields() {
    comboField_->clear();
    MyTable* t = (project_.db && comboTables_->currentIndex() >= 0) ? project_.db->tableByName(comboTables_->currentText().toStdString(), true)
                                                           : nullptr;
    if (t) {
        for (const MyField& fl : t->Fields) comboField_->addItem(QString::fromStdString(fl.name));
    }
    comboField_->setCurrentIndex(-1);
}

// textCursor returns a copy, but inserting through it changes the document itself, and the visible
// caret moves along behind the new text. Selected text is replaced.
void QueryHelperDialog::insertAtCaret(const QString& text) { txtSQL_->textCursor().insertText(text); }

// The caret ends up at `end`. Equal values select nothing and just place the caret. The changed
// copy has to be set back, or the box would not show the selection.
void QueryHelperDialog::selectRange(int start, int end) {
    QTextCursor c = txtSQL_->textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    txtSQL_->setTextCursor(c);
}

// Needs a table with a primary key and a field, and otherwise returns silently.
// cmdInsertJoinedTable_Click calls it too and must therefore look at the text again afterwards.
void QueryHelperDialog::cmdDefaultQuery_Click() {
    if (!table_) return;
    MyField* pk = table_->getPK();
    if (!pk || !field_) return;
    // A box with nothing but white space is overwritten without asking.
    if (!txtSQL_->toPlainText().trimmed().isEmpty() &&
        !askYesNo(this, "Are you sure you want to replace the current query with the default one?", {},
                  MessageIcon::Information, false))
        return;
    const QString column = quoted(table_->name) + "." + quoted(field_->name);
    // The box keeps a line break as one character; the saved query gets CR LF back from the page.
    txtSQL_->setPlainText("SELECT " + column + " FROM " + quoted(table_->name) + "\nWHERE " + quoted(table_->name) +
                          "." + quoted(pk->name) + "='%ID%'");
    txtSQL_->setFocus();
    // Lets the pending events, such as those of the focus change, run before the selection is
    // made.
    QApplication::processEvents();
    // 7 is the length of "SELECT ". For field total of table orders, the column `orders`.`total`
    // has 16 characters, so positions 7 to 23 are selected, ready to be typed over.
    selectRange(7, 7 + static_cast<int>(column.size()));
}

// Inserts `table`.`field`, or only `table` when no field is selected. The focus moves to the query
// only in the first case, so after a bare table name it stays where it was.
void QueryHelperDialog::cmdInsertField_Click() {
    if (comboTables_->currentIndex() < 0) return;
    QString text = quoted(comboTables_->currentText().toStdString());
    if (comboField_->currentIndex() >= 0) {
        text += "." + quoted(comboField_->currentText().toStdString());
        txtSQL_->setFocus();
    }
    insertAtCaret(text);
}

// Inserts the name with empty parentheses and leaves the caret between them. In an empty box,
// ABS() ends at position 5 and the caret goes to 4.
void QueryHelperDialog::cmdInsertFunction_Click() {
    if (comboSQLFunctions_->currentIndex() < 0) return;
    insertAtCaret(comboSQLFunctions_->currentText() + "()");
    // Read right after the insertion, while the caret still stands behind the closing parenthesis.
    const int after = txtSQL_->textCursor().position();
    // Empties the box, so pressing Insert again adds nothing until another choice is made.
    comboSQLFunctions_->setCurrentIndex(-1);
    txtSQL_->setFocus();
    QApplication::processEvents();
    selectRange(after - 1, after - 1);
}

void QueryHelperDialog::insertPlaceholder(int index) {
    // Keeps the index inside the placeholders array.
    if (index < 0 || index > 5) return;
    insertAtCaret(placeholders[index].tag);
}

// Puts a LEFT JOIN line after the query's FROM `table` and selects it. The join condition comes
// from a lookup field, searched first in this table and then in the other one. If no lookup
// connects the two, or the table that should supply the key has no primary key, the query is not
// changed.
void QueryHelperDialog::cmdInsertJoinedTable_Click() {
    if (comboJoinTable_->currentIndex() < 0 || !table_ || !project_.db) return;
    const QString from = "FROM " + quoted(table_->name);
    if (txtSQL_->toPlainText().trimmed().isEmpty()) {
        if (!askYesNo(this, "Can't insert a join into an empty query. Would you like to insert the default query then perform the join?",
                      "Query error", MessageIcon::Exclamation))
            return;
        // This may leave the box empty when there is no primary key or field. The search for FROM
        // below then fails and shows its message.
        cmdDefaultQuery_Click();
    }
    QString sql = txtSQL_->toPlainText();
    // Upper and lower case do not matter, but the single space and the backticks do.
    if (!sql.contains(from, Qt::CaseInsensitive)) {
        showMessage(desktopMessages(), "Please enter a query that contains '" + from.toStdString() + "' in order to correctly add the join.",
                    MessageIcon::Exclamation, "Query error");
        return;
    }
    MyTable* j = project_.db->tableByName(comboJoinTable_->currentText().toStdString(), true);
    if (!j) return;
    QString join;
    const MyField* lookupHere = nullptr;
    // Looks for a field here that refers to the other table, which makes the other table the
    // parent. Fields with AutoFill set are passed over, and the first match wins.
    for (const MyField& fl : table_->Fields)
        if (!fl.AutoFill && fl.ParentTable == j->name) { lookupHere = &fl; break; }
    // Searched only when this table has no lookup to the other one, so the parent direction takes
    // precedence if both exist.
    const MyField* lookupThere = nullptr;
    if (!lookupHere)
        for (const MyField& fl : j->Fields)
            if (!fl.AutoFill && fl.ParentTable == table_->name) { lookupThere = &fl; break; }
    if (lookupHere) {
        MyField* p = j->getPK();
        if (!p) return;
        // For orders with a lookup customer_id to customers this gives LEFT JOIN `customers` ON
        // `customers`.`id`=`orders`.`customer_id`.
        join = "LEFT JOIN " + quoted(j->name) + " ON " + quoted(j->name) + "." + quoted(p->name) + "=" + quoted(table_->name) +
               "." + quoted(lookupHere->name);
    } else if (lookupThere) {
        MyField* k = table_->getPK();
        if (!k) return;
        // The reverse case: for customers joined with orders, the child's lookup is compared with
        // this table's key, giving LEFT JOIN `orders` ON `orders`.`customer_id`=`customers`.`id`.
        join = "LEFT JOIN " + quoted(j->name) + " ON " + quoted(j->name) + "." + quoted(lookupThere->name) + "=" +
               quoted(table_->name) + "." + quoted(k->name);
    }
    const QString nl = "\n";
    // A join that is already in the query is not added twice; it is only selected further down.
    if (!join.isEmpty() && !sql.contains(join, Qt::CaseInsensitive)) {
        const int at = static_cast<int>(sql.indexOf(from, 0, Qt::CaseInsensitive));
        // The extra 1 steps over the line break that follows FROM `table` in the default query, as
        // the new text brings its own. std::min keeps the position inside the text when FROM
        // `table` ends the query.
        const int end = std::min(static_cast<int>(sql.size()), at + static_cast<int>(from.size()) + 1);
        // The FROM part is written anew, so a lower-case "from" comes out in capitals. The default
        // query becomes three parts: FROM `orders`, the join on its own line, then WHERE.
        sql = sql.left(at) + from + nl + join + nl + sql.mid(end);
        // Removes the empty line that appears when the rest of the query starts with a further
        // line break.
        sql.replace(from + nl + join + nl + nl, from + nl + join + nl);
        txtSQL_->setPlainText(sql);
    }
    txtSQL_->setFocus();
    QApplication::processEvents();
    if (join.isEmpty()) {
        // No relation was found, so the caret just goes to the start.
        selectRange(0, 0);
    } else {
        // Searched again in the box, because the join may be the new one or one that stood
        // elsewhere in the query before.
        const int at = static_cast<int>(txtSQL_->toPlainText().indexOf(join, 0, Qt::CaseInsensitive));
        if (at >= 0) selectRange(at, at + static_cast<int>(join.size()));
    }
}

// Goes back to the query stored in the field. As this dialog does not write to the field, that is
// the state before the edits made here. Without a field the text stays as it is.
void QueryHelperDialog::cmdRevertChanges_Click() {
    if (!askYesNo(this, "Are you sure you want to revert all changes?", {}, MessageIcon::Information, false)) return;
    if (field_) txtSQL_->setPlainText(QString::fromStdString(field_->calculatedFieldSQL));
    txtSQL_->setFocus();
    QApplication::processEvents();
}

// The callback gets the text before the dialog closes. An empty callback is allowed, and OK then
// only closes the window.
void QueryHelperDialog::OKButton_Click() {
    if (handToPage_) handToPage_(txtSQL_->toPlainText().toStdString());
    accept();
}

bool QueryHelperDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtSQL_) {
        // While the query has the focus, OK is not the default button, so Enter belongs to the
        // text. It becomes the default again when the focus leaves.
        if (event->type() == QEvent::FocusIn) ok_->setDefault(false);
        if (event->type() == QEvent::FocusOut) ok_->setDefault(true);
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Keeps only Shift, Ctrl and Alt. The keypad flag is dropped, so Ctrl with the
            // keypad's Enter matches as well.
            const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            if (key->key() == Qt::Key_A && mods == Qt::ControlModifier) {
                txtSQL_->selectAll();
                return true;
            }
            // Shift+Enter and Ctrl+Enter both insert an ordinary line break. Returning true keeps
            // the text box from handling the key a second time.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (mods == Qt::ShiftModifier || mods == Qt::ControlModifier)) {
                insertAtCaret("\n");
                return true;
            }
            // Plain Tab changes the focus, so this is the way to type a tab character.
            if (key->key() == Qt::Key_Tab && mods == Qt::ControlModifier) {
                insertAtCaret("\t");
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace dravona
