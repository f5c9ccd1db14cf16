#include "desktop/dialogs/TableViewLayoutDialog.h"
#include "desktop/DesktopProject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/DialogSupport.h"
#include "model/MyDB.h"
#include "model/MyField.h"
#include "model/MyTable.h"
#include "model/TVTemplates.h"
#include "project/Paths.h"

namespace dravona {

namespace {
using Suggestions = std::vector<std::pair<const char*, const char*>>;
const Suggestions tvSuggestions = {{"Default (full width)", ""},
                                   {"Narrow centered table", "col-md-offset-2 col-md-8"},
                                   {"Half-width left-aligned table", "col-lg-6"},
                                   {"One-third width left-aligned table", "col-lg-4"},
                                   {"Two-thirds width left-aligned table", "col-lg-8"}};
const Suggestions dvSuggestions = {{"Default (full width)", ""},
                                   {"Narrow centered form", "col-md-offset-2 col-md-8"},
                                   {"Half-width form", "col-lg-6"},
                                   {"Two-thirds width form", "col-lg-8"},
                                   {"One-third width form", "col-lg-4"}};

std::string withoutQuotes(const QString& text) {
    std::string s = text.toStdString();
    s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
    return s;
}

void detection(QLabel* label, const MyField* field, const std::string& none, const std::string& found) {
    if (!field || field->name.empty()) {
        label->setText(QString::fromStdString(none));
        label->setStyleSheet("background: palette(highlight); color: palette(highlighted-text); padding: 4px;");
    } else {
        label->setText(QString::fromStdString("'" + field->name + "' field can be used as " + found + " for this table."));
        label->setStyleSheet("background: palette(button); color: palette(button-text); padding: 4px;");
    }
}
}  // namespace

TableViewLayoutDialog::TableViewLayoutDialog(OpenedProject& project, MyTable& table, std::function<void(const std::string&)> showLayout, QWidget* parent)
    : QDialog(parent), project_(project), table_(table), showLayout_(std::move(showLayout)) {
    setObjectName("frmTVTemplate");
    setWindowTitle("Table view template for table [tablename]");
    setWindowFlags((windowFlags() | Qt::Dialog) & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* caption = new QLabel("Table view template", this);
    caption->setObjectName("Label1");
    caption->setProperty("Index", 0);
    comboTVTemplate_ = new QComboBox(this);
    comboTVTemplate_->setObjectName("comboTVTemplate");
    chkHideCaptions_ = new QCheckBox("Hide field captions (labels)", this);
    chkHideCaptions_->setObjectName("chkHideCaptions");
    chkShowTitle_ = new QCheckBox("Use the first textual field as a title for the record", this);
    chkShowTitle_->setObjectName("chkShowTitle");
    lblTitleField_ = new QLabel("Couldn't detect a title field in this table", this);
    lblTitleField_->setObjectName("lblTitleField");
    lblTitleField_->setWordWrap(true);
    lblTitleTip_ = new QLabel(
        "Tip: If you want a specific field to be used as a title for the record, change the field orders to make that field the first one in your table. Fields that don't display as text or numbers can't be used as titles.",
        this);
    lblTitleTip_->setObjectName("lblTitleTip");
    lblTitleTip_->setWordWrap(true);
    lblImageField_ = new QLabel("Couldn't detect an image field in this table", this);
    lblImageField_->setObjectName("lblImageField");
    lblImageField_->setWordWrap(true);
    lblImageWidth_ = new QLabel("Image width", this);
    lblImageWidth_->setObjectName("lblImageWidth");
    comboImageWidth_ = new QComboBox(this);
    comboImageWidth_->setObjectName("comboImageWidth");
    for (QWidget* w : std::initializer_list<QWidget*>{caption, comboTVTemplate_, chkHideCaptions_, chkShowTitle_, lblTitleField_,
                                                      lblTitleTip_, lblImageField_, lblImageWidth_, comboImageWidth_})
        left->addWidget(w);
    left->addStretch();
    top->addLayout(left, 1);
    imgPreview_ = new QLabel(this);
    imgPreview_->setObjectName("imgPreview");
    imgPreview_->setFrameShape(QFrame::Box);
    imgPreview_->setScaledContents(true);
    imgPreview_->setMinimumSize(240, 180);
    top->addWidget(imgPreview_, 1);
    layout->addLayout(top);
    auto* buttons = new QHBoxLayout;
    auto* restore = new QPushButton("Restore defaults", this);
    restore->setObjectName("cmdRestoreDefaults");
    auto* advanced = new QPushButton("Advanced ...", this);
    advanced->setObjectName("cmdAdvanced");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdApplyTVTemplate");
    ok->setDefault(true);
    buttons->addWidget(restore);
    buttons->addWidget(advanced);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    advancedRows_ = new QWidget(this);
    auto* rows = new QGridLayout(advancedRows_);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* tvLabel = new QLabel("Table view classes", advancedRows_);
    tvLabel->setObjectName("Label1");
    tvLabel->setProperty("Index", 1);
    txtTVClasses_ = new QLineEdit(advancedRows_);
    txtTVClasses_->setObjectName("txtTVClasses");
    auto* tvList = new QComboBox(advancedRows_);
    tvList->setObjectName("comboTVClassesSuggestions");
    tvList->setToolTip("You can find some suggested classes here.");
    auto* dvLabel = new QLabel("Detail view classes", advancedRows_);
    dvLabel->setObjectName("Label1");
    dvLabel->setProperty("Index", 2);
    txtDVClasses_ = new QLineEdit(advancedRows_);
    txtDVClasses_->setObjectName("txtDVClasses");
    auto* dvList = new QComboBox(advancedRows_);
    dvList->setObjectName("comboDVClassesSuggestions");
    dvList->setToolTip("You can find some suggested classes here.");
    auto* link = new ClickLabel("<u>You can use Bootstrap grid classes above. Click here for more info ...</u>",
                                [] { openWebAddress(classesHelpAddress); }, advancedRows_);
    link->setObjectName("lblTVDVClassesLink");
    link->setStyleSheet("color: blue;");
    rows->addWidget(tvLabel, 0, 0);
    rows->addWidget(txtTVClasses_, 0, 1);
    rows->addWidget(tvList, 0, 2);
    rows->addWidget(dvLabel, 1, 0);
    rows->addWidget(txtDVClasses_, 1, 1);
    rows->addWidget(dvList, 1, 2);
    rows->addWidget(link, 2, 0, 1, 3);
    layout->addWidget(advancedRows_);
    advancedRows_->hide();
    timer_ = new QTimer(this);
    timer_->setObjectName("timerFormBehavior");
    timer_->setInterval(500);
    connect(timer_, &QTimer::timeout, this, &TableViewLayoutDialog::timerTick);

    translateUI(this);
    setWindowTitle(windowTitle().replace("tablename", QString::fromStdString(table_.name)) + " - " +
                   QString::fromStdString(table_.TVTemplateID));
    for (int i = 0; i < TVTemplates::Count(); ++i) comboTVTemplate_->addItem(QString::fromStdString(TVTemplates::GetTemplate(i).Description));
    int chosen = -1;
    for (int i = 0; i < TVTemplates::Count(); ++i)
        if (TVTemplates::GetTemplate(i).ID == table_.TVTemplateID) chosen = i;
    comboTVTemplate_->setCurrentIndex(chosen);
    connect(comboTVTemplate_, &QComboBox::currentIndexChanged, this, &TableViewLayoutDialog::layoutChanged);
    layoutChanged();
    for (const auto& [text, classes] : tvSuggestions) tvList->addItem(text);
    for (const auto& [text, classes] : dvSuggestions) dvList->addItem(text);
    tvList->setCurrentIndex(-1);
    dvList->setCurrentIndex(-1);
    connect(tvList, &QComboBox::activated, this, [this](int i) { txtTVClasses_->setText(tvSuggestions.at(static_cast<std::size_t>(i)).second); });
    connect(dvList, &QComboBox::activated, this, [this](int i) { txtDVClasses_->setText(dvSuggestions.at(static_cast<std::size_t>(i)).second); });
    chkHideCaptions_->setChecked(table_.TVTemplateHideCaptions);
    chkShowTitle_->setChecked(table_.TVTemplateHasTitle);
    auto titleRule = [this] {
        lblTitleField_->setVisible(chkShowTitle_->isChecked());
        lblTitleTip_->setVisible(chkShowTitle_->isChecked());
    };
    connect(chkShowTitle_, &QCheckBox::toggled, this, titleRule);
    titleRule();
    txtTVClasses_->setText(QString::fromStdString(table_.TVClasses));
    txtDVClasses_->setText(QString::fromStdString(table_.DVClasses));
    comboImageWidth_->addItems({"25%", "50%", "75%"});
    const QString width = QString::fromStdString(table_.TVTemplateImageWidth);
    comboImageWidth_->setCurrentIndex(width == "50%" ? 1 : width == "75%" ? 2 : 0);
    shownTemplate_ = chosen;
    shownWidth_ = comboImageWidth_->currentIndex();
    shownTVClasses_ = txtTVClasses_->text();
    shownDVClasses_ = txtDVClasses_->text();
    try {
        detection(lblTitleField_, table_.titleField(), "Couldn't detect a title field in this table.", "a title");
        detection(lblImageField_, table_.firstImageField(), "Couldn't detect an image field in this table.", "a featured image");
    } catch (const std::exception&) {
    }
    connect(advanced, &QPushButton::clicked, this, &TableViewLayoutDialog::cmdAdvanced_Click);
    connect(restore, &QPushButton::clicked, this, &TableViewLayoutDialog::cmdRestoreDefaults_Click);
    connect(ok, &QPushButton::clicked, this, &TableViewLayoutDialog::cmdApplyTVTemplate_Click);
    timer_->start();
}

void TableViewLayoutDialog::layoutChanged() {
    imgPreview_->clear();
    const int i = comboTVTemplate_->currentIndex();
    if (i < 0) {
        for (QWidget* w : std::initializer_list<QWidget*>{lblImageField_, lblImageWidth_, comboImageWidth_}) w->hide();
        return;
    }
    const TVTemplate& t = TVTemplates::GetTemplate(i);
    // What a layout cannot show is not offered (the boxes keep their ticks for another layout).
    chkHideCaptions_->setEnabled(t.CanHideCaptions);
    chkHideCaptions_->setToolTip(t.CanHideCaptions ? QString() : QString("The %1 layout always shows the field captions.")
                                                                   .arg(QString::fromStdString(t.Description)));
    chkShowTitle_->setEnabled(t.CanHaveTitle);
    const std::string preview = installationFolder() + "/helpImages/" + t.PreviewImage;
    if (std::filesystem::is_regular_file(preview)) LoadImageFromFile(preview, imgPreview_);
    const bool image = t.ID.find("image") != std::string::npos;
    for (QWidget* w : std::initializer_list<QWidget*>{lblImageField_, lblImageWidth_, comboImageWidth_}) w->setVisible(image);
}

bool TableViewLayoutDialog::advancedShown() const { return !advancedRows_->isHidden(); }

void TableViewLayoutDialog::cmdAdvanced_Click() {
    advancedRows_->setVisible(advancedRows_->isHidden());
    adjustSize();
    marker_ += "<advanced>";
}

void TableViewLayoutDialog::timerTick() {
    if ((!txtTVClasses_->text().isEmpty() || !txtDVClasses_->text().isEmpty()) && marker_.find("<advanced>") == std::string::npos)
        cmdAdvanced_Click();
}

void TableViewLayoutDialog::cmdRestoreDefaults_Click() {
    comboTVTemplate_->setCurrentIndex(0);
    chkHideCaptions_->setChecked(false);
    chkShowTitle_->setChecked(false);
    txtTVClasses_->clear();
    txtDVClasses_->clear();
}

void TableViewLayoutDialog::cmdApplyTVTemplate_Click() {
    // A list or box left as it showed keeps what the table holds: a layout, width or class text
    // written elsewhere (a layout this installation lacks, "40%", bytes that are no UTF-8) is kept
    // until another one is chosen or typed. A table whose stored layout is not in the catalogue and
    // whose list was changed gets the layout chosen, the first one when none is.
    const int i = comboTVTemplate_->currentIndex();
    const std::string id = i == shownTemplate_ ? table_.TVTemplateID : TVTemplates::GetTemplate(i < 0 ? 0 : i).ID;
    const std::string width = comboImageWidth_->currentIndex() == shownWidth_ ? table_.TVTemplateImageWidth
                                                                               : comboImageWidth_->currentText().toStdString();
    const std::string tv = txtTVClasses_->text() == shownTVClasses_ ? table_.TVClasses : withoutQuotes(txtTVClasses_->text());
    const std::string dv = txtDVClasses_->text() == shownDVClasses_ ? table_.DVClasses : withoutQuotes(txtDVClasses_->text());
    const bool title = chkShowTitle_->isChecked(), hide = chkHideCaptions_->isChecked();
    const bool changed = id != table_.TVTemplateID || title != table_.TVTemplateHasTitle || hide != table_.TVTemplateHideCaptions ||
                         width != table_.TVTemplateImageWidth || tv != table_.TVClasses || dv != table_.DVClasses;
    table_.TVTemplateID = id;
    table_.TVTemplateHasTitle = title;
    table_.TVTemplateHideCaptions = hide;
    table_.TVTemplateImageWidth = width;
    table_.TVClasses = tv;
    table_.DVClasses = dv;
    if (changed) project_.projectSaved = false;
    if (showLayout_) showLayout_(GetTemplateByID(id).Description);
    accept();
}

}  // namespace dravona
