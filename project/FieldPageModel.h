#pragma once
// What the field page of the project editor shows for a field, and the commit that writes the page
// back into the field: the rules of the page without the window. The window (desktop/editor/
// FieldPage) puts a FieldPageState into its controls and reads one back from them.
#include <string>
#include <utility>
#include <vector>

#include "model/MyDB.h"

namespace dravona {

// Positions of the media options and of the options-list types on the page. The two are separate
// groups: a field with an options list and image settings keeps both.
enum MediaOption : int { mediaLink = 0, mediaImage = 1, mediaUpload = 2, mediaMap = 3, mediaVideo = 4 };
enum FieldPageTab : int { tabMedia = 0, tabLookup = 1, tabOptionsList = 2, tabDataFormat = 3, tabCalculated = 4 };

struct FieldPageState {
    std::string caption;
    std::string description;  // lines separated by CR LF
    int dataTypeIndex = -1;   // type code - 1; -1 when no type is chosen
    int alignmentIndex = 0;   // 0 Left, 1 Right, 2 Center; -1 none chosen
    std::string length, precision, numChars, minValue, maxValue, defaultValue, columnWidth;
    bool numCharsEnabled = true;
    bool readOnly = false, htmlArea = false, textArea = false, checkBox = false, primaryKey = false,
         autoIncrement = false, unsignedFlag = false, hidden = false, forcedWidth = false, zeroFill = false,
         unique = false, notFiltered = false, hiddenInDetail = false, notNull = false, showColumnSum = false,
         binary = false;

    // lookup
    std::vector<std::string> parentTables;  // the entries after the empty first entry
    int parentTableIndex = -1;              // position in the list, the empty entry being 0; -1 none
    std::vector<std::string> captionFields; // the entries after the empty first entry, for both lists
    int captionFieldIndex = -1, captionField2Index = -1;  // positions as above
    std::string separator;
    bool customQueryMarker = false;
    bool lookupTypeNote = false;
    bool lookupRadio = false, inheritPermissions = false, autoFill = false, autoFillShown = false;
    int parentDVLink = -1;  // -1 none chosen
    std::vector<std::pair<std::string, bool>> filterBy;  // the shown "Filter by" boxes: caption, checked

    // options list
    std::string csValueList;
    int listType = 0;  // 0 drop-down, 2 radio buttons, 3 multiple-choice list box
    std::string listExplanation;

    // media, data format, calculated field
    int mediaOption = mediaLink;
    bool resetEnabled = false;
    std::string mediaSummary;  // as the summary box shows it
    int dataFormat = 0;        // -1 none chosen
    bool calculated = false;
    std::string calculatedSQL;

    int tab = tabMedia;

    bool operator==(const FieldPageState&) const = default;
};

// What the page shows for `field` of `table`, with the number of data formats the page lists. The
// field, its table and the project are not changed: what the page shows otherwise than the field
// holds it (a default alignment, a cleared auto-fill, the upload text of the description, the
// lookup's key type, a value outside the page's choices) is written only when the user changes
// that control.
FieldPageState fieldPageState(const MyTable& table, const MyField& field, int dataFormatCount);

// ---- pieces of the page -----------------------------------------------------------------------

// The description with the upload text written or removed (raw, with "<br>").
std::string descriptionWithUploadText(const MyField& field);
// After a media dialog changed the field: the field takes what the page then shows for it, so that
// what is shown is what is saved. An image field (by its thumbnail settings) is shown as an image
// in both views, a field with uploads and no image as a link, and the description carries the
// upload text.
void applyShownMedia(MyField& field);
// The media options summary, each line ended by CR LF (before the box indents it).
std::string mediaSummaryText(const MyField& field);
// Whether the Auto-fill box is offered: another lookup of the table to the same parent that is not
// auto-fill itself exists.
bool autoFillOffered(const MyTable& table, const MyField& field);
// The fields of the table that can filter the lookup, at most five, in field order.
std::vector<std::string> filterByCandidates(const MyTable& table, const MyField& field);
// The caption fields offered for a lookup to `parent`: every field but the lookup itself.
std::vector<std::string> parentCaptionCandidates(const MyTable& table, const MyField& field, const MyTable& parent);
// The text of the options-list tab's explanation.
std::string optionsListExplanation(const MyTable& table, const MyField& field);

// The leading decimal number of a text: blanks ignored, a point as decimal separator, 0 when the
// text does not begin with a number.
double boxNumber(const std::string& text);
// What the default of a Date field means when it is a day offset (a whole number): "today",
// "tomorrow", "3 days from today", "yesterday", "2 days before today", "no date" (0); of a DateTime
// or TimeStamp field when it is a time offset: "today at 00:00" (+0d0), "the current time" (+0s);
// "" when the default is no offset (a date, an automatic value, empty) or the type has none.
std::string dateOffsetMeaning(int dataType, const std::string& defaultValue);

// ---- the commit -------------------------------------------------------------------------------

struct FieldCommitResult {
    enum Kind {
        Committed,       // the field changed; the project is no longer saved
        Unchanged,       // the page shows what the field holds: nothing written
        CaptionRefused,  // another field of the table has that caption; nothing written
        NumberRefused,   // a number box holds a number out of range; nothing written
        ValueRefused,    // a value the field can never take (see `box`); nothing written
        CalculationRefused,  // a change that a calculated field can't take (read-only, required, ...); nothing written
    };
    // The box holding a refused value (the one the user changed, where a value of another box is
    // refused because of it).
    enum Box { NoBox, MinValueBox, MaxValueBox, OptionsListBox, DefaultBox, LengthBox, PrecisionBox };
    Kind kind = Unchanged;
    Box box = NoBox;
    std::string title;    // for the refusals: a message for the user
    std::string message;
    // Committed: what the commit changed besides what the user typed, to be told (the default that a
    // new data type could not take, converted or cleared); empty when nothing.
    std::string notice;
    // The commit replaced the field's column definition by its parent key's: the caller adds the
    // table to the parent's child links.
    bool lookupChosen = false;
};

// Writes what the user changed on the page into `field` of `table`: `page` is the page now,
// `shown` the page as it was filled from the field (or last committed). A control left as shown
// writes nothing, so the field keeps what it holds; a control changed writes its property and
// what a rule ties to it (a new type's limits, a lookup's key type, the image and link flags of a
// media option). Besides the properties: the pending schema statements in the table's AlterSQL
// (with SchemaWasAltered of `project`) and the table's pkChanged. Committed when something
// changed (the caller then counts the project as unsaved). A refusal writes nothing.
FieldCommitResult commitFieldPage(MyDB& project, MyTable& table, MyField& field, const FieldPageState& page,
                                  const FieldPageState& shown);
// The same, `shown` being what fieldPageState shows for the field as it now is.
FieldCommitResult commitFieldPage(MyDB& project, MyTable& table, MyField& field, const FieldPageState& page);

}  // namespace dravona
