/*
 * Holds four tool windows for developers: a self-test runner, a scratch page for Unicode text, a
 * tree view of a project file and a list of the project's fields. They share only the small tree
 * helpers and colours here, and none of them edits the open project. The self-test runs on a
 * sample project of its own, while the image lookup list and the field list read the open one. The
 * inspector reads its file from disk, so it shows the project as saved rather than as it stands in
 * memory.
 */
#include "desktop/dialogs/DeveloperWindows.h"
#include "desktop/DesktopProject.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>

#include "base/TextEscaping.h"
#include "desktop/DesktopHelpers.h"
#include "model/MyDB.h"
#include "model/MyField.h"
#include "model/MyTable.h"
#include "project/ErrorReport.h"
#include "project/Paths.h"
#include "project/SelfTest.h"

namespace dravona {

namespace {
// runTest repeats this green and red as rgb() values in the summary's style sheet; change both
// together.
const QColor yellow(255, 255, 0), green(53, 208, 17), red(255, 0, 0);

// The item has no owner yet: the caller must add it to a tree or to another item, which then
// deletes it.
QTreeWidgetItem* boldItem(const QString& text) {
    auto* item = new QTreeWidgetItem({text});
    QFont f = item->font(0);
    f.setBold(true);
    item->setFont(0, f);
    return item;
}
}  // namespace

// ---- self-test ------------------------------------------------------------------------------

SelfTestWindow::SelfTestWindow(ProgramSettings& settings, OpenedProject& project, QWidget* parent)
    : QDialog(parent), settings_(settings), project_(project), sample_(std::make_unique<OpenedProject>()) {
    // Gives the sample the open project's sink, so that errors raised on either are shown in the
    // same place.
    sample_->errorSink = project_.errorSink;
    setObjectName("frmUnitTesting");
    setWindowTitle("Unit Testing");
    QFont font("Monaco", 9);
    font.setBold(true);
    font.setStyleHint(QFont::Monospace);
    setFont(font);
    auto* layout = new QGridLayout(this);
    auto* options = new QHBoxLayout;
    auto* title = new QLabel("Verbosity", this);
    title->setObjectName("Label1");
    options->addWidget(title);
    const char* captions[] = {"Failed results only", "All results", "Full details"};
    // The position is the meaning: runTest reads button 0 as failures only and button 2 as full
    // details, so the captions must keep this order. Buttons of one parent exclude each other, so
    // a single choice is ticked.
    for (int i = 0; i < 3; ++i) {
        verbosity_[i] = new QRadioButton(captions[i], this);
        verbosity_[i]->setObjectName("OptionVerbosity");
        verbosity_[i]->setProperty("Index", i);
        options->addWidget(verbosity_[i]);
    }
    verbosity_[2]->setChecked(true);
    options->addStretch();
    layout->addLayout(options, 0, 0);
    auto* buttons = new QVBoxLayout;
    auto* start = new QPushButton("Start Tests", this);
    start->setObjectName("cmdStartTests");
    auto* images = new QPushButton("Image lookups", this);
    images->setObjectName("cmd_test_lookup_can_be_image");
    buttons->addWidget(start);
    buttons->addWidget(images);
    layout->addLayout(buttons, 0, 1);
    summary_ = new QLabel(this);
    summary_->setObjectName("lblTestSummary");
    summary_->setAlignment(Qt::AlignCenter);
    layout->addWidget(summary_, 1, 0, 1, 2);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName("tvResults");
    tree_->setHeaderHidden(true);
    // Keys pressed in the tree go to the tree and not to the dialog, so eventFilter() has to watch
    // it.
    tree_->installEventFilter(this);
    layout->addWidget(tree_, 2, 0, 1, 2);
    layout->setRowStretch(2, 1);
    connect(start, &QPushButton::clicked, this, &SelfTestWindow::cmdStartTests_Click);
    connect(images, &QPushButton::clicked, this, &SelfTestWindow::cmd_test_lookup_can_be_image_Click);
    resize(700, 500);
}

// The index is used unchecked and must be 0, 1 or 2. Ticking one button clears the others.
void SelfTestWindow::setVerbosity(int index) { verbosity_[index]->setChecked(true); }

void SelfTestWindow::cmdStartTests_Click() {
    // The totals add up over calls of runTest, so they are reset before each full run.
    run_ = passed_ = failed_ = 0;
    tree_->clear();
    // The root's text must equal the group name passed to runTest below, which finds the group by
    // its text. With another text the results would go into a new group under this root.
    QTreeWidgetItem* root = boldItem("Unit tests");
    root->setBackground(0, yellow);
    tree_->addTopLevelItem(root);
    for (const std::string& name : selfTestNames()) runTest(name, "Unit tests");
    setFocus();
}

// Runs one test and files its result under `group`, which is looked for at the top item and among
// that item's direct children, and is created when not found. An exception ends only this test: it
// is caught here and shown, so the loop in cmdStartTests_Click goes on to the next name.
void SelfTestWindow::runTest(const std::string& name, std::string group) {
    try {
        if (group.empty()) group = "Unit tests";
        QTreeWidgetItem* first = tree_->topLevelItem(0);
        QTreeWidgetItem* groupNode = nullptr;
        if (first && first->text(0).toStdString() == group) groupNode = first;
        // The condition ends the loop at the first match and skips it altogether when the tree is
        // empty.
        for (int i = 0; !groupNode && first && i < first->childCount(); ++i)
            if (first->child(i)->text(0).toStdString() == group) groupNode = first->child(i);
        if (!groupNode) {
            groupNode = boldItem(QString::fromStdString(group));
            groupNode->setBackground(0, yellow);
            // In an empty tree the new group becomes the top item, so a later call can find it
            // there.
            if (first) first->addChild(groupNode);
            else tree_->addTopLevelItem(groupNode);
        }
        const SelfTestResult r = runSelfTest(settings_, *sample_, name);
        // Counted only after runSelfTest has returned, so a test that throws appears in none of
        // the totals.
        ++run_;
        (r.passed ? passed_ : failed_)++;
        // Rewritten after each test: 12 tests with one failure read "Total tests run: 12: 11
        // successful, 1 failed." One failure keeps the line red for the rest of the run.
        summary_->setText(QString("Total tests run: %1: %2 successful, %3 failed.").arg(run_).arg(passed_).arg(failed_));
        summary_->setStyleSheet(failed_ > 0 ? "color: rgb(255,0,0);" : "color: rgb(53,208,17);");
        const bool failedOnly = verbosity_[0]->isChecked();
        // A passed test hidden by the first option is still counted in the summary; only its node
        // is left out.
        if (!(failedOnly && r.passed)) {
            auto* node = new QTreeWidgetItem({QString::fromStdString(name)});
            node->setForeground(0, r.passed ? green : red);
            groupNode->addChild(node);
            if (!r.expected.empty()) node->addChild(new QTreeWidgetItem({QString::fromStdString("Expected output: " + r.expected)}));
            // A failed test shows its output at every verbosity, a passed one only with full
            // details. Under "All results" a passed test therefore has at most its expected output
            // below it.
            if (!r.passed || verbosity_[2]->isChecked())
                node->addChild(new QTreeWidgetItem({QString::fromStdString("Test output:     " + r.output)}));
        }
        tree_->expandAll();
    } catch (const std::exception& e) {
        const ErrorInfo error = errorInfoOf(e);
        showMessage(desktopMessages(), "Error " + std::to_string(error.code) + " (" + error.text + ") in procedure runTest of Form frmUnitTesting");
    }
}

// Reuses the result tree for a flat list with one line per field of the open project. Earlier test
// results are cleared even when no project is open, and the tree then stays empty.
void SelfTestWindow::cmd_test_lookup_can_be_image_Click() {
    tree_->clear();
    if (!project_.db) return;
    for (const MyTable& t : project_.db->Tables)
        for (const MyField& f : t.Fields)
            tree_->addTopLevelItem(new QTreeWidgetItem({QString::fromStdString(
                "Table: " + t.name + ", field: " + f.name + ": " + (f.lookup_can_be_image() ? "Image lookup" : " -"))}));
}

bool SelfTestWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The mask leaves out modifiers such as the keypad's, and the comparison demands Control
        // alone: Ctrl+Shift+C does not copy.
        if (key->key() == Qt::Key_C && (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier) {
            if (QTreeWidgetItem* item = tree_->currentItem()) QApplication::clipboard()->setText(item->text(0));
        }
    }
    // The key is passed on even after a copy, so the tree's own handling of it is unaffected.
    return QDialog::eventFilter(watched, event);
}

// ---- test lab -------------------------------------------------------------------------------

TestLabWindow::TestLabWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("frmTestLab");
    setWindowTitle("Test Lab");
    auto* layout = new QVBoxLayout(this);
    unicode_ = new QPlainTextEdit(this);
    unicode_->setObjectName("txtUnicode");
    page_ = new QTextBrowser(this);
    page_->setObjectName("domTest");
    // A click on a link must not lead the view away from the page that unicodeChanged() writes.
    page_->setOpenLinks(false);
    layout->addWidget(unicode_, 1);
    layout->addWidget(page_, 1);
    auto* row = new QHBoxLayout;
    ascii_ = new QLineEdit(this);
    ascii_->setObjectName("txtAsciiBox");
    auto* populate = new QPushButton("Populate Unicode Box", this);
    populate->setObjectName("cmdPopulate");
    row->addWidget(ascii_, 1);
    row->addWidget(populate);
    layout->addLayout(row);
    connect(populate, &QPushButton::clicked, this, &TestLabWindow::cmdPopulate_Click);
    connect(unicode_, &QPlainTextEdit::textChanged, this, &TestLabWindow::unicodeChanged);
    const std::string folder = cacheFolder() + "/tmp";
    makePrivateFolder(folder);
    // unicodeChanged() writes to this path. Its signal is already connected, but the box gets no
    // text during construction, so the path is set before the first write.
    pageFile_ = folder + "/temp-doc.html";
    resize(600, 500);
}

TestLabWindow::~TestLabWindow() {
    std::error_code ec;
    // The error_code form does not throw for a file that cannot be removed, which matters in a
    // destructor; a file never written is no error either.
    std::filesystem::remove(pageFile_, ec);
}

// Setting the text emits textChanged, so unicodeChanged() draws the page without a call from here.
void TestLabWindow::cmdPopulate_Click() { unicode_->setPlainText(QString::fromStdString(xmlEntityDecode(ascii_->text().toStdString()))); }

void TestLabWindow::unicodeChanged() {
    const std::string html = unicode2html(unicode_->toPlainText().toStdString(), false);
    {
        // The inner block closes the stream, and with it flushes the text, before the browser
        // reads the file.
        std::ofstream out(pageFile_, std::ios::binary | std::ios::trunc);
        out << html << "\r\n";
    }
    page_->setSource(QUrl::fromLocalFile(QString::fromStdString(pageFile_)));
    // The address is the same each time, and setSource() does not load an unchanged address again;
    // without the reload the page would keep showing the earlier text.
    page_->reload();
}

// ---- project inspector ----------------------------------------------------------------------

namespace {
// Text, CDATA and comment nodes have no name in pugixml, so they get their DOM names here.
QString nodeName(const pugi::xml_node& n) {
    switch (n.type()) {
        case pugi::node_pcdata: return "#text";
        case pugi::node_cdata: return "#cdata-section";
        case pugi::node_comment: return "#comment";
        default: return QString::fromUtf8(n.name());
    }
}

QString nodeText(const pugi::xml_node& n) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata || n.type() == pugi::node_comment)
        return QString::fromUtf8(n.value());
    // An element without text gives an empty string, and addXmlNodeToTree then leaves out the
    // brackets.
    return QString::fromUtf8(n.text().get());
}

// Adds the children of `xml` below `parent`, not `xml` itself, and calls itself for nested
// elements. There are three shapes: a node without children shows its own text, an element holding
// just one text becomes a single line, and other elements become bold branches. Attributes are not
// shown.
void addXmlNodeToTree(const pugi::xml_node& xml, QTreeWidgetItem* parent) {
    for (pugi::xml_node child : xml.children()) {
        if (child.type() == pugi::node_declaration || child.type() == pugi::node_pi) continue;
        auto* item = new QTreeWidgetItem({nodeName(child)});
        parent->addChild(item);
        const pugi::xml_node first = child.first_child();
        if (!first) {
            const QString text = nodeText(child);
            if (!text.isEmpty()) item->setText(0, item->text(0) + " [" + text + "]");
        } else if (!first.next_sibling() && first.type() == pugi::node_pcdata) {
            // `<size>10</size>` becomes "size [10]" without a child item for the text.
            item->setText(0, item->text(0) + " [" + QString::fromUtf8(first.value()) + "]");
        } else {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
            // Labels a branch with its direct child "name": a `<table>` containing
            // `<name>orders</name>` reads "table[orders]", and the name is listed again below it.
            if (pugi::xml_node name = child.child("name")) item->setText(0, item->text(0) + "[" + QString::fromUtf8(name.text().get()) + "]");
            addXmlNodeToTree(child, item);
        }
    }
}
}  // namespace

ProjectInspectorWindow::ProjectInspectorWindow(const std::string& fileName, QWidget* parent) : QDialog(parent) {
    setObjectName("frmProjectInspector");
    setWindowTitle("Project Inspector");
    auto* layout = new QVBoxLayout(this);
    button_ = new QPushButton("Expand all", this);
    button_->setObjectName("CmdExpandCollapse");
    QFont bold = button_->font();
    bold.setBold(true);
    button_->setFont(bold);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName("tvInspector");
    tree_->setHeaderHidden(true);
    layout->addWidget(button_);
    layout->addWidget(tree_, 1);
    connect(button_, &QPushButton::clicked, this, &ProjectInspectorWindow::CmdExpandCollapse_Click);
    translateUI(this);
    loadProjectXml(fileName);
    resize(600, 600);
}

void ProjectInspectorWindow::loadProjectXml(const std::string& fileName) {
    // An empty name or one that is not a regular file leaves the tree empty, without a message.
    if (fileName.empty() || !std::filesystem::is_regular_file(fileName)) return;
    pugi::xml_document doc;
    // The default options drop comments, so they are asked for explicitly to appear as "#comment"
    // items.
    const pugi::xml_parse_result result = doc.load_file(fileName.c_str(), pugi::parse_default | pugi::parse_comments);
    if (!result) {
        // Line and column of the failing place, and the line itself.
        std::ifstream in(fileName, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The parser gives only an offset, so the file is read again to find the line. The offset
        // is capped at the file's size, which bounds the loop below.
        const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(result.offset), all.size());
        std::size_t line = 1, lineStart = 0;
        for (std::size_t i = 0; i < at; ++i)
            if (all[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        std::size_t lineEnd = all.find('\n', lineStart);
        std::string source = all.substr(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
        // Files with CR LF line ends leave a CR at the end of the line; the message adds its own
        // line breaks.
        if (!source.empty() && source.back() == '\r') source.pop_back();
        showMessage(desktopMessages(), "Errors while loading the document. Invalid file format\r\n\r\nLine " + std::to_string(line) + " Col " +
                        std::to_string(at - lineStart + 1) + ": " + result.description() + "\r\n\r\n" + source,
                    MessageIcon::Critical);
        return;
    }
    tree_->clear();
    const pugi::xml_node root = doc.document_element();
    QTreeWidgetItem* top = boldItem(QString::fromUtf8(root.name()));
    tree_->addTopLevelItem(top);
    // The document element is already the top item, so only what lies below it is added here.
    addXmlNodeToTree(root, top);
}

void ProjectInspectorWindow::CmdExpandCollapse_Click() {
    // Hidden while the branches open or close, so that a large tree is not redrawn in between; the
    // button is disabled for the same time.
    tree_->hide();
    button_->setEnabled(false);
    if (button_->text() == "Expand all") {
        button_->setText("Collapse all");
        tree_->expandAll();
    } else {
        button_->setText("Expand all");
        tree_->collapseAll();
    }
    tree_->show();
    button_->setEnabled(true);
}

// ---- mass field editor ----------------------------------------------------------------------

MassFieldEditorWindow::MassFieldEditorWindow(OpenedProject& project, QWidget* parent) : QDialog(parent), project_(project) {
    setObjectName("frmMassFieldEditor");
    setWindowTitle("Mass Field Editor");
    auto* layout = new QVBoxLayout(this);
    grid_ = new QTableWidget(0, 1, this);
    grid_->setObjectName("gridFields");
    // The grid only lists names; nothing typed here could reach the fields.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->horizontalHeader()->hide();
    layout->addWidget(grid_);
    // The list is a copy taken when the window is made: fields added or renamed later do not show.
    // Without an open project it stays empty.
    if (project_.db) {
        for (const MyTable& t : project_.db->Tables)
            for (const MyField& f : t.Fields) {
                // The row count before the insertion is the index of the new last row, which keeps
                // the order of the tables and their fields.
                const int r = grid_->rowCount();
                grid_->insertRow(r);
                grid_->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(t.name + "." + f.name)));
            }
    }
    resize(500, 500);
}

}  // namespace dravona
