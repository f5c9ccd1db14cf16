/*
 * Turns a field into a map, changes the kind and size of its map, or removes it. The table
 * mapKinds ties each radio button to the value stored in the field's embed, and isMap tells from
 * that value whether the field is a map at all. The constructor ticks the check box first, which
 * runs checkChanged and its defaults, and then puts the stored sizes and option over them. Nothing
 * is written to the field before cmdOk_Click.
 */
#include "desktop/dialogs/MapOptionsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/VideoOptionsDialog.h"
#include "model/MyField.h"

namespace dravona {

namespace {
// `embed` is the value stored in the field, `control` the object name of the radio button and
// `caption` its text.
struct MapKind {
    const char* embed;
    const char* control;
    const char* caption;
};
// The position here is also the position in options_, which holds four buttons, so both sizes must
// change together. The first entry is the one checkChanged selects.
constexpr std::array<MapKind, 4> mapKinds{{
    {"googlemap", "embed_googlemap", "Map from URL: Show a map using a user-provided URL"},
    {"googlemap_auto_pinpoint_on_insert", "googlemap_auto_pinpoint_on_insert",
     "Map with a pin of the user location at the time of saving a new record"},
    {"googlemap_auto_pinpoint_on_insert_update", "googlemap_auto_pinpoint_on_insert_update",
     "Map with a pin of the user location at the time of saving a new or existing record"},
    {"googlemap_manual_pinpoint", "embed_googlemap_manual_pinpoint",
     "Map with a pin of the user location only if the user clicks \"Capture my location\""},
}};

// Tests the start of the value only, so a value such as "googlemap_other" that mapKinds does not
// list still counts as a map.
bool isMap(const std::string& embed) { return embed.rfind("googlemap", 0) == 0; }

}  // namespace

MapOptionsDialog::MapOptionsDialog(OpenedProject& project, MyField& field, QWidget* parent)
    : FieldOptionsDialog(project, field, "Google map options", parent) {
    setObjectName("frmMapOptions");
    const char* widthTip = "Leave empty for default set by Google Maps. If the value is too small, Google Maps might return a larger width.";
    const char* heightTip = "Leave empty for default set by Google Maps. If the value is too small, Google Maps might return a larger height.";
    auto* layout = new QVBoxLayout(this);
    chkEmbedMap_ = new QCheckBox("Display a Google map", this);
    chkEmbedMap_->setObjectName("chkEmbedMap");
    layout->addWidget(chkEmbedMap_);
    auto* group = new QButtonGroup(this);
    for (std::size_t i = 0; i < mapKinds.size(); ++i) {
        options_[i] = new QRadioButton(mapKinds[i].caption, this);
        options_[i]->setObjectName(mapKinds[i].control);
        group->addButton(options_[i]);
        layout->addWidget(options_[i]);
        options_[i]->hide();
    }
    frameDV_ = new QGroupBox(" Detail view (interactive map) ", this);
    frameDV_->setObjectName("frameDV");
    auto* dv = new QFormLayout(frameDV_);
    txtDVHeight_ = sizeBox(frameDV_, "txtDVHeight");
    auto* dvHeight = new QLabel("Height in pixels", frameDV_);
    dvHeight->setToolTip(heightTip);
    dv->addRow(dvHeight, txtDVHeight_);
    auto* automatic = new QLabel("Width is set automatically", frameDV_);
    automatic->setToolTip(widthTip);
    dv->addRow(automatic);
    frameTV_ = new QGroupBox(" Table view (thumbnail) ", this);
    frameTV_->setObjectName("FrameTV");
    auto* tv = new QFormLayout(frameTV_);
    txtTVWidth_ = sizeBox(frameTV_, "txtTVWidth");
    txtTVHeight_ = sizeBox(frameTV_, "txtTVHeight");
    auto* tvWidth = new QLabel("Width in pixels", frameTV_);
    tvWidth->setToolTip(widthTip);
    auto* tvHeight = new QLabel("Height in pixels", frameTV_);
    tvHeight->setToolTip(heightTip);
    tv->addRow(tvWidth, txtTVWidth_);
    tv->addRow(tvHeight, txtTVHeight_);
    auto* frames = new QHBoxLayout;
    frames->addWidget(frameDV_);
    frames->addWidget(frameTV_);
    layout->addLayout(frames);
    auto* help = new ClickLabel("<u>Online documentation</u>", [] { openWebAddress(mapHelpAddress); }, this);
    help->setObjectName("labelHelpLink");
    layout->addWidget(help);
    auto* apiKey = new ClickLabel(
        "Google maps require a Google API key to work correctly. You can provide your API key in the admin settings page of the generated app. Click here for more info.",
        [] { openWebAddress(apiKeyHelpAddress); }, this);
    apiKey->setObjectName("lblWarningAPIKey");
    apiKey->setWordWrap(true);
    layout->addWidget(apiKey);
    lblWarningFieldLength_ = new QLabel(
        "This field is set to a length of less than 200 characters. Long URLs might not work as they would be truncated. We highly recommend setting the length of the field to 200 or more.",
        this);
    lblWarningFieldLength_->setObjectName("lblWarningFieldLength");
    lblWarningFieldLength_->setWordWrap(true);
    lblWarningFieldLength_->setStyleSheet("background: #d9edf7; padding: 6px;");
    layout->addWidget(lblWarningFieldLength_);
    addOkCancel(this, layout, {"&Ok", "cmdOk"}, {"Cancel", "cmdCancel"}, true, [this] { cmdOk_Click(); });
    frameTV_->hide();
    frameDV_->hide();
    lblWarningFieldLength_->hide();

    translateUI(this);
    // Connected before the box is set: a field that is a map sends toggled and so shows its
    // options. For other fields the box stays unticked, no signal comes, and the options stay
    // hidden.
    connect(chkEmbedMap_, &QCheckBox::toggled, this, &MapOptionsDialog::checkChanged);
    chkEmbedMap_->setChecked(isMap(f.embed));
    // The stored sizes replace the defaults that checkChanged may just have filled in.
    txtDVHeight_->setText(QString::number(f.embedDVHeight));
    txtTVHeight_->setText(QString::number(f.embedTVHeight));
    txtTVWidth_->setText(QString::number(f.embedTVWidth));
    group->setExclusive(false);  // an unknown map value leaves no option selected
    // This also undoes the first option picked by checkChanged. For "googlemap_manual_pinpoint"
    // only the fourth button ends up checked.
    for (std::size_t i = 0; i < mapKinds.size(); ++i) options_[i]->setChecked(f.embed == mapKinds[i].embed);
    group->setExclusive(true);
    // Depends on the field's type and length alone, not on the check box: a length of 199 shows
    // the warning, 200 does not.
    lblWarningFieldLength_->setVisible((f.pDataType == dtChar || f.pDataType == dtVarChar) && f.pLength < 200);
}

// Unticking only hides the controls and leaves their contents. Ticking selects the first option
// again, whatever was chosen before.
void MapOptionsDialog::checkChanged() {
    const bool on = chkEmbedMap_->isChecked();
    frameTV_->setVisible(on);
    frameDV_->setVisible(on);
    for (QRadioButton* option : options_) option->setVisible(on);
    if (!on) return;
    options_[0]->setChecked(true);
    for (QLineEdit* box : {txtDVHeight_, txtTVHeight_, txtTVWidth_}) {
        // Only boxes that read as 0 get a default: 360 for the detail view's height, 50 for either
        // side of the thumbnail.
        if (leadingNumber(box->text()) == 0) box->setText(box == txtDVHeight_ ? "360" : "50");
    }
    // The options and frames that appeared are shown whole.
    growToFit();
}

void MapOptionsDialog::cmdOk_Click() {
    if (chkEmbedMap_->isChecked()) {
        // The detail view's map takes the page's width: a field that becomes a map gets 100, a map
        // keeps the width it has. An empty size box leaves the size to the map service (0).
        if (!isMap(f.embed)) f.embedDVWidth = 100;
        // The width test above has to come first, because after this loop isMap is true for the
        // new value. With no option selected the loop writes nothing, so an unlisted map value is
        // kept.
        for (std::size_t i = 0; i < mapKinds.size(); ++i)
            if (options_[i]->isChecked()) f.embed = mapKinds[i].embed;
        f.embedDVHeight = sizeFromText(txtDVHeight_->text());
        f.embedTVWidth = sizeFromText(txtTVWidth_->text());
        f.embedTVHeight = sizeFromText(txtTVHeight_->text());
        // A map takes the place of the check box, text area and HTML area forms, so their flags
        // are dropped.
        f.pCheckBox = f.pTextarea = f.pHTMLarea = false;
    } else if (isMap(f.embed)) {
        // Reached only for a field that was a map. Any other embed value, with its sizes, is left
        // alone.
        f.embed.clear();
        f.embedDVWidth = f.embedDVHeight = f.embedTVWidth = f.embedTVHeight = 0;
    }
    acceptWritten();
}

}  // namespace dravona
