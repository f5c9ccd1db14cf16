// Project-wide normalisation and checks, table groups and date formats.
#include <stdexcept>

#include "model/Generals.h"
#include "model/ModelSettings.h"
#include "model/ModelText.h"
#include "base/Codecs.h"
#include "base/TextEscaping.h"

namespace dravona {

using namespace modeltext;

// Settles settings that exclude one another, in an order that matters: the lookup step clears the
// option list and image flags that the steps after it test, and the image and link step clears the
// option list before the last step looks at it. A field with both an image and an option list
// therefore keeps the image.
void MyDB::prioritizeFieldProperties(const std::string& defaultFileUploadLimit) {
    for (MyTable& t : Tables) {
        for (MyField& f : t.Fields) {
            // Type number 15 still keeps its length; the ones above it lose any that was stored.
            if (f.pDataType > 15) f.pLength = 0;
            // A lookup to a table or field that does not exist is kept as it stands, for the
            // project check to refuse: dropping it would change the application unnoticed.
            if (!f.ParentTable.empty() && getTableByName(this, f.ParentTable)) {
                // The mainLookupField() call below is made for its side effect: an auto-fill field
                // without a plain lookup to the same parent has AutoFill switched off, so the
                // AutoFill test further down sees the settled flag.
                if (f.ParentCaptionField.empty()) f.ParentCaptionField = pkFieldNameOfTable(this, f.ParentTable);
                (void)f.mainLookupField();
            }
            if (!f.ParentTable.empty()) {
                f.CSValueList = "";
                f.pCheckBox = false;
                f.pTextarea = false;
                f.pAllowImageUpload = false;
                f.pTableImage = false;
                f.pDetailImage = false;
                if (f.AutoFill) f.pReadOnly = false;
            }
            // A lookup field can still enter here through pDetailLink or pTableLink, which the
            // lookup step leaves set.
            if (f.pTableImage || f.pAllowImageUpload || f.pDetailImage || f.pDetailLink || f.pTableLink) {
                f.CSValueList = "";
                f.dataFormat = 0;
                f.pCheckBox = false;
                // A positive limit of the field's own is kept; only one below 1 takes the project
                // default.
                if (f.pAllowImageUpload && f.pMaxUploadSize < 1) f.pMaxUploadSize = defaultUploadLimitBytes(defaultFileUploadLimit);
                f.pTextarea = false;
                f.ShowColumnSum = false;
            }
            if (!f.CSValueList.empty()) {
                f.dataFormat = 0;
                f.pCheckBox = false;
                // Behaviours 0 and 1 stay. The web link (2) and e-mail link (3) are reset, as an
                // option list does not go with them.
                if (f.pLinkBehavior > 1) f.pLinkBehavior = 0;
                f.pTextarea = false;
            }
        }
    }
}

// Reads the text as kilobytes and returns bytes: 250 gives 256000. Text that is no number counts
// as 100 KB (102400), a negative number as 0.
int defaultUploadLimitBytes(const std::string& defaultFileUploadLimit) {
    auto kb = parseNumber(defaultFileUploadLimit);
    long long limit = kb ? static_cast<long long>(*kb) : 100;
    if (limit < 0) limit = 0;
    // 2097151 * 1024 is 2147482624, which fits an int; one kilobyte more would be 2147483648 and
    // overflow it.
    if (limit > 2097151) limit = 2097151;  // keeps the byte count within 32 bits
    return static_cast<int>(limit * 1024);
}

bool MyDB::hasCalculatedFields() const {
    for (const MyTable& t : Tables)
        if (t.hasCalculatedFields()) return true;
    return false;
}

// Looks for a table whose recordOwner names, letter case included, a plain lookup field to an
// existing table. An auto-fill field or a lookup to a missing table does not count.
bool MyDB::hasRecordOwners() const {
    for (const MyTable& t : Tables)
        if (t.isMainLookupField(t.recordOwner, true)) return true;
    return false;
}

bool MyDB::hasThumbnails() const {
    for (const MyTable& t : Tables)
        for (const MyField& f : t.Fields) {
            // One view that does not show the image at full size is enough to need a thumbnail.
            if (f.is_image() && !(f.thumbTVFullsize && f.thumbDVFullsize)) return true;
        }
    return false;
}

// ---- table groups -----------------------------------------------------------------------------

std::vector<std::string> MyDB::get_table_groups(bool as_unicode) const {
    std::string g = groups;
    if (as_unicode) g = xmlEntityDecode(g);
    // The list is never empty: without stored groups it holds "None" at index 0. Nothing is
    // written to the project, but renaming index 0 then stores the new name as the first group.
    if (g.empty()) return {"None"};
    return split(g, ',');
}

std::vector<std::string> MyDB::table_group_names() const {
    std::vector<std::string> list = get_table_groups(false);
    for (std::string& name : list) name = encodeListItem(name, true);
    return list;
}

int MyDB::get_table_group_index(const std::string& group_unicode_name) const {
    // The stored list holds encoded names, so the name is encoded the way add_table_group() does
    // it before the two are compared.
    const std::string encoded = encodeListItem(group_unicode_name, false);
    std::vector<std::string> list = get_table_groups(false);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == encoded) return static_cast<int>(i);
    return -1;
}

// A name already in the list changes nothing. A new one goes to the end, so the positions that
// tables hold in groupID stay valid.
void MyDB::add_table_group(const std::string& name) {
    if (get_table_group_index(name) != -1) return;
    const std::string encoded = encodeListItem(name, false);
    groups += groups.empty() ? encoded : "," + encoded;
}

void MyDB::set_table_group(int group_index, const std::string& new_unicode_name) {
    std::vector<std::string> list = get_table_groups(false);
    // A bad index or a name already taken is ignored without a report. The position does not
    // change, so no table needs a new groupID.
    if (group_index < 0 || group_index >= static_cast<int>(list.size())) return;
    if (get_table_group_index(new_unicode_name) != -1) return;
    list[static_cast<std::size_t>(group_index)] = encodeListItem(new_unicode_name, false);
    groups = join(list, ",");
}

void MyDB::remove_table_group(int group_index) {
    std::vector<std::string> list = get_table_groups(false);
    // Taken before the erase, so that the last group's number still counts as held. Removing group
    // 1 of four sends its tables to 0, turns 2 into 1 and 3 into 2, and leaves a 7 alone.
    const int count = static_cast<int>(list.size());
    if (group_index < 0 || group_index >= count) return;
    list.erase(list.begin() + group_index);
    groups = join(list, ",");
    // The tables of the groups after it move down with their groups; a number the list does not
    // hold (a file written elsewhere) names no group that moved, and stays.
    for (MyTable& t : Tables) {
        if (t.groupID == group_index) t.groupID = 0;
        else if (t.groupID > group_index && t.groupID < count) --t.groupID;
    }
}

void MyDB::swap_table_groups(int index1, int index2) {
    std::vector<std::string> list = get_table_groups(false);
    const int n = static_cast<int>(list.size());
    if (index1 < 0 || index1 >= n || index2 < 0 || index2 >= n || index1 == index2) return;
    std::swap(list[static_cast<std::size_t>(index1)], list[static_cast<std::size_t>(index2)]);
    groups = join(list, ",");
    for (MyTable& t : Tables) {
        // Table numbers follow the names, so each table stays in the group it was in. Without the
        // else, a table just moved to index2 would be moved straight back.
        if (t.groupID == index1) t.groupID = index2;
        else if (t.groupID == index2) t.groupID = index1;
    }
}

// ---- date and time formats --------------------------------------------------------------------

std::string phpDateFormat(const MyDB& project, bool leadingZeros) {
    const std::string sep = MyDB::dateSeparatorText(project.DateSeparator, "");
    // In PHP, "j" and "n" are the day and month without a leading zero.
    const std::string d = leadingZeros ? "d" : "j";
    const std::string m = leadingZeros ? "m" : "n";
    // With "/" as separator and leading zeros: 1 gives Y/m/d, 2 gives d/m/Y and any other value
    // m/d/Y.
    switch (project.DateFormat) {
        case 1: return "Y" + sep + m + sep + d;
        case 2: return d + sep + m + sep + "Y";
        default: return m + sep + d + sep + "Y";
    }
}

// Builds the PHP format first and rewrites its letters for the destination; a destination not
// named below gets the PHP format as it is. "dt" and "td" both put the date first, and an unknown
// datetime gives the date alone.
std::string phpDateTimeFormat(const MyDB& project, const std::string& destination, const std::string& datetime) {
    std::string date = phpDateFormat(project, true);
    std::string time = project.timeFormatHours() == 12 ? "h:i:s A" : "H:i:s";
    if (destination == "mysql") {
        date = replaceAll(replaceAll(replaceAll(date, "m", "%m"), "d", "%d"), "Y", "%Y");
        // "h:i:s A" becomes "%h:%i:%s %p".
        for (const char* c : {"h", "H", "i", "s"}) time = replaceAll(time, c, std::string("%") + c);
        time = replaceAll(time, "A", "%p");
    } else if (destination == "moment") {
        date = replaceAll(replaceAll(replaceAll(date, "m", "MM"), "d", "DD"), "Y", "YYYY");
        // PHP's "i" for minutes becomes "mm", so "H:i:s" turns into "HH:mm:ss". The "A" means the
        // same to moment and stays.
        time = replaceAll(replaceAll(replaceAll(replaceAll(time, "h", "hh"), "H", "HH"), "i", "mm"), "s", "ss");
    } else if (destination == "phps") {
        // This variant drops the leading zeros of day and month, but not those of the hour.
        date = phpDateFormat(project, false);
        time = replaceAll(time, "A", "a");
    }
    if (datetime == "dt" || datetime == "td") return date + " " + time;
    if (datetime == "t") return time;
    return date;
}

}  // namespace dravona
