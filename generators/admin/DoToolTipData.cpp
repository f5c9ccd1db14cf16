#include <stdexcept>

#include "base/Escape.h"
#include "generators/TextSlots.h"
#include "generators/admin/GroupMemberPages.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

using GroupsText = TextName<"generators/admin/text/groups/">;

// One tip of a table: its slot in the table's block and the sentence around the table's caption.
struct TableTip {
    const char* slot;
    const char* before;
    const char* after;
};

constexpr const char* kRecordsOfTable = "' table.";

constexpr TableTip kAddTip = {
    "ADD", "This option allows all members of the group to add records to the '",
    "' table. A member who adds a record to the table becomes the 'owner' of that record."};

constexpr TableTip kViewTips[] = {
    {"VIEW0", "This option prohibits all members of the group from viewing any record in the '", kRecordsOfTable},
    {"VIEW1", "This option allows each member of the group to view only his own records in the '", kRecordsOfTable},
    {"VIEW2",
     "This option allows each member of the group to view any record owned by any member of the group in the '",
     kRecordsOfTable},
    {"VIEW3", "This option allows each member of the group to view all records in the '", kRecordsOfTable},
};

constexpr TableTip kEditTips[] = {
    {"EDIT0", "This option prohibits all members of the group from modifying any record in the '", kRecordsOfTable},
    {"EDIT1", "This option allows each member of the group to edit only his own records in the '", kRecordsOfTable},
    {"EDIT2",
     "This option allows each member of the group to edit any record owned by any member of the group in the '",
     kRecordsOfTable},
    {"EDIT3", "This option allows each member of the group to edit any records in the '",
     "' table, regardless of their owner."},
};

constexpr TableTip kDeleteTips[] = {
    {"DELETE0", "This option prohibits all members of the group from deleting any record in the '",
     kRecordsOfTable},
    {"DELETE1", "This option allows each member of the group to delete only his own records in the '",
     kRecordsOfTable},
    {"DELETE2",
     "This option allows each member of the group to delete any record owned by any member of the group in the '",
     kRecordsOfTable},
    {"DELETE3", "This option allows each member of the group to delete any records in the '", kRecordsOfTable},
};

// The tip's body is shown as HTML. A that would end or alter the script's double-quoted string (a double quote, a backslash,
// a line break or another control character) makes the sentence a JSON string instead, which is
// valid script with the same value.
bool fitsDoubleQuotedAsTyped(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\' || c < 0x20 || c == 0x7F) return false;
        // U+2028 and U+2029 end a line inside older script engines' strings
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9))
            return false;
    }
    return true;
}

std::string sentenceLiteral(const std::string& sentence) {
    if (fitsDoubleQuotedAsTyped(sentence)) return "\"" + sentence + "\"";
    return jsonString(sentence);
}

// The caption is text: escaped for the tip's HTML, so that the tip shows it as typed.
std::string tipLiteral(const TipTable& table, const TableTip& tip) {
    return sentenceLiteral(tip.before + htmlText(table.caption) + tip.after);
}

bool isScriptIdentifierStart(const std::string& name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!(letter || (digit && i > 0))) return false;
    }
    return true;
}

}  // namespace

std::vector<TipTable> tipTables(const MyDB& project) {
    std::vector<TipTable> tables;
    for (const MyTable& t : project.Tables) tables.push_back({t.name, t.Caption});
    return tables;
}

std::string toolTipDataText(const std::vector<TipTable>& tables) {
    std::string blocks;
    for (const TipTable& table : tables) {
        if (!isScriptIdentifierStart(table.name))
            throw std::invalid_argument("The table name \"" + table.name + "\" cannot name a tooltip variable.");
        auto tip = [&](const TableTip& t) { return Slot{t.slot, tipLiteral(table, t)}; };
        blocks += fillSlots(fixedText(GroupsText("toolTipData-table.js"), TextForm::Lines),
                            {{"TABLE", table.name}, tip(kAddTip),
                             tip(kViewTips[0]), tip(kViewTips[1]), tip(kViewTips[2]), tip(kViewTips[3]),
                             tip(kEditTips[0]), tip(kEditTips[1]), tip(kEditTips[2]), tip(kEditTips[3]),
                             tip(kDeleteTips[0]), tip(kDeleteTips[1]), tip(kDeleteTips[2]), tip(kDeleteTips[3])});
    }
    return fillSlots(fixedText(GroupsText("toolTipData.js"), TextForm::Lines), {{"TABLES", blocks}});
}

void DoToolTipData(RunContext& ctx) {
    // the entry goes first, so that a failure while the text is built is logged against this file
    ctx.announce(adminFilePath("toolTipData.js"));
    saveAdminFile(ctx, "toolTipData.js", toolTipDataText(tipTables(ctx.project)));
}

}  // namespace dravona
