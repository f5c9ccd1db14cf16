#include <stdexcept>

#include "base/Escape.h"
#include "generators/admin/GroupMemberPages.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

struct FixedTip {
    const char* variable;
    const char* sentence;
};

constexpr FixedTip kNotifyAdminTips[] = {
    {"notifyAdminNewMembers0Tip", "No email notifications to admin."},
    {"notifyAdminNewMembers1Tip", "Notify admin only when a new member is waiting for approval."},
    {"notifyAdminNewMembers2Tip", "Notify admin for all new sign-ups."},
};

constexpr FixedTip kVisitorSignupTips[] = {
    {"visitorSignup0Tip",
     "If this option is selected, visitors will not be able to join this group unless the admin manually moves them "
     "to this group from the admin area."},
    {"visitorSignup1Tip",
     "If this option is selected, visitors can join this group but will not be able to sign in unless the admin "
     "approves them from the admin area."},
    {"visitorSignup2Tip",
     "If this option is selected, visitors can join this group and will be able to sign in instantly with no need "
     "for admin approval."},
};

// One tip of a table: the variable's suffix and the sentence around the table's caption.
struct TableTip {
    const char* suffix;
    const char* before;
    const char* after;
};

constexpr const char* kRecordsOfTable = "' table.";

constexpr TableTip kAddTip = {
    "_addTip", "This option allows all members of the group to add records to the '",
    "' table. A member who adds a record to the table becomes the 'owner' of that record."};

constexpr TableTip kViewTips[] = {
    {"_view0Tip", "This option prohibits all members of the group from viewing any record in the '", kRecordsOfTable},
    {"_view1Tip", "This option allows each member of the group to view only his own records in the '", kRecordsOfTable},
    {"_view2Tip",
     "This option allows each member of the group to view any record owned by any member of the group in the '",
     kRecordsOfTable},
    {"_view3Tip", "This option allows each member of the group to view all records in the '", kRecordsOfTable},
};

constexpr TableTip kEditTips[] = {
    {"_edit0Tip", "This option prohibits all members of the group from modifying any record in the '", kRecordsOfTable},
    {"_edit1Tip", "This option allows each member of the group to edit only his own records in the '", kRecordsOfTable},
    {"_edit2Tip",
     "This option allows each member of the group to edit any record owned by any member of the group in the '",
     kRecordsOfTable},
    {"_edit3Tip", "This option allows each member of the group to edit any records in the '",
     "' table, regardless of their owner."},
};

constexpr TableTip kDeleteTips[] = {
    {"_delete0Tip", "This option prohibits all members of the group from deleting any record in the '",
     kRecordsOfTable},
    {"_delete1Tip", "This option allows each member of the group to delete only his own records in the '",
     kRecordsOfTable},
    {"_delete2Tip",
     "This option allows each member of the group to delete any record owned by any member of the group in the '",
     kRecordsOfTable},
    {"_delete3Tip", "This option allows each member of the group to delete any records in the '", kRecordsOfTable},
};

// The tip's body is shown as HTML, so captions keep their character references and markup. A
// caption that would end or alter the script's double-quoted string (a double quote, a backslash,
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

void fixedTipLine(std::string& out, const FixedTip& tip) {
    out += tip.variable;
    out += "=[\"\", spacer+\"";
    out += tip.sentence;
    out += "\"];\n";
}

void tableTipLine(std::string& out, const TipTable& table, const TableTip& tip) {
    out += table.name;
    out += tip.suffix;
    out += "=[\"\",spacer+";
    out += sentenceLiteral(tip.before + table.caption + tip.after);
    out += "];\n";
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
    std::string out;
    out += "var FiltersEnabled = 0; // if your not going to use transitions or filters in any of the tips set this to 0\n";
    out += "var spacer=\"&nbsp; &nbsp; &nbsp; \";\n";
    out += "\n";
    out += "// email notifications to admin\n";
    for (const FixedTip& tip : kNotifyAdminTips) fixedTipLine(out, tip);
    out += "\n";
    out += "// visitorSignup\n";
    for (const FixedTip& tip : kVisitorSignupTips) fixedTipLine(out, tip);
    out += "\n";

    for (const TipTable& table : tables) {
        if (!isScriptIdentifierStart(table.name))
            throw std::invalid_argument("The table name \"" + table.name + "\" cannot name a tooltip variable.");
        out += "// " + table.name + " table\n";
        tableTipLine(out, table, kAddTip);
        out += "\n";
        for (const TableTip& tip : kViewTips) tableTipLine(out, table, tip);
        out += "\n";
        for (const TableTip& tip : kEditTips) tableTipLine(out, table, tip);
        out += "\n";
        for (const TableTip& tip : kDeleteTips) tableTipLine(out, table, tip);
        out += "\n";
    }

    out += "/*\n";
    out += "\tStyle syntax:\n";
    out += "\t-------------\n";
    out += "\t[TitleColor,TextColor,TitleBgColor,TextBgColor,TitleBgImag,TextBgImag,TitleTextAlign,\n";
    out += "\tTextTextAlign,TitleFontFace,TextFontFace, TipPosition, StickyStyle, TitleFontSize,\n";
    out += "\tTextFontSize, Width, Height, BorderSize, PadTextArea, CoordinateX , CoordinateY,\n";
    out += "\tTransitionNumber, TransitionDuration, TransparencyLevel ,ShadowType, ShadowColor]\n";
    out += "\n";
    out += "*/\n";
    out += "\n";
    out += "toolTipStyle=[\"white\",\"#00008B\",\"#000099\",\"#E6E6FA\",\"\",\"images/helpBg.gif\",\"\",\"\",\"\","
           "\"\\\"Trebuchet MS\\\", sans-serif\",\"\",\"\",\"\",\"3\",400,\"\",1,2,10,10,51,1,0,\"\",\"\"];\n";
    out += "\n";
    out += "applyCssFilter();\n";
    return out;
}

void DoToolTipData(RunContext& ctx) {
    // the entry goes first, so that a failure while the text is built is logged against this file
    ctx.announce(adminFilePath("toolTipData.js"));
    saveAdminFile(ctx, "toolTipData.js", toolTipDataText(tipTables(ctx.project)));
}

}  // namespace dravona
