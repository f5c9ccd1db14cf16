// Field queries of a table.
#include <limits>
#include <stdexcept>

#include "model/Generals.h"
#include "model/ModelText.h"

namespace dravona {

using namespace modeltext;

// Counts fields by their position in the list, not by their Index member. A position below 1 or
// past the last field gives nullptr.
MyField* MyTable::fieldByOrder(int i) const {
    if (i < 1) return nullptr;
    int n = 0;
    for (MyField& f : Fields)
        if (++n == i) return &f;
    return nullptr;
}

bool MyTable::fieldNameExists(const std::string& fn, bool /*caseSensitive*/) const {
    // Names that differ only in letter case count as the same name.
    if (fn.empty()) return false;
    std::string want = toLower(fn);
    for (const MyField& f : Fields)
        if (toLower(f.name) == want) return true;
    return false;
}

// Compares the exact spelling unless caseSenstive is false, so with the default a name that
// fieldNameExists accepts can still give nullptr here: for a field "Name", "name" exists but is
// not found.
MyField* MyTable::fieldByName(const std::string& fn, bool caseSenstive) const {
    if (fn.empty()) return nullptr;
    std::string want = caseSenstive ? fn : toLower(fn);
    for (MyField& f : Fields)
        if ((caseSenstive ? f.name : toLower(f.name)) == want) return &f;
    return nullptr;
}

namespace {
// "*<%%<word>*%%>*": the placeholder opening with the word, later followed by "%%>".
bool hasPlaceholder(const std::string& s, const std::string& opening) {
    // Looking at the first opening is enough: if a closing "%%>" follows a later one, it follows
    // the first too.
    std::size_t at = s.find(opening);
    return at != std::string::npos && s.find("%%>", at + opening.size()) != std::string::npos;
}
}  // namespace

bool MyTable::hasWriteableFields(bool Update) const {
    for (const MyField& f : Fields) {
        // An auto-increment field that is not read-only passes none of these tests, so a table of
        // such fields alone gives false.
        if (!f.pAutoIncrement && !f.pReadOnly) return true;
        if (f.pReadOnly && !Update && hasPlaceholder(f.pDefault, "<%%creat")) return true;
        if (f.pReadOnly && Update && hasPlaceholder(f.pDefault, "<%%edit")) return true;
        // 9 is dtDate: a read-only date column counts for inserts and updates alike.
        if (f.pReadOnly && f.pDataType == 9) return true;
    }
    return false;
}

MyField* MyTable::getPK() const {
    for (MyField& f : Fields)
        if (f.pPrimaryKey) return &f;
    return nullptr;
}

MyField* MyTable::titleField() const {
    for (MyField& f : Fields)
        if (f.embed.empty() && !f.pHidden && !f.pCheckBox && !f.is_image() && !f.pAllowImageUpload)
            return &f;
    // The key may itself be hidden or an image, and without a primary key the result is nullptr.
    return getPK();
}

MyField* MyTable::firstImageField() const {
    for (MyField& f : Fields) {
        if (f.pHidden) continue;
        // Full size or zoom is enough alone, while an embed or a thumbnail needs both its width
        // and height above 0.
        if (f.thumbTVFullsize || f.thumbTVZoom ||
            (!f.embed.empty() && f.embedTVHeight > 0 && f.embedTVWidth > 0) ||
            (f.thumbTVWidth > 0 && f.thumbTVHeight > 0) || f.lookup_can_be_image())
            return &f;
    }
    return nullptr;
}

bool MyTable::hasCalculatedFields() const {
    for (const MyField& f : Fields) {
        std::string msg;
        // The flag alone does not count; the field must also still qualify. The reason put in msg
        // is dropped.
        if (f.calculatedField && f.canBeCalulatedField(&msg)) return true;
    }
    return false;
}

bool MyTable::hasUniqueFields() const {
    for (const MyField& f : Fields)
        if (f.pUnique && !f.pPrimaryKey && !f.pAutoIncrement) return true;
    return false;
}

// One more than the highest Index, so gaps stay unfilled: 0, 4 and 2 give 5, and an empty table
// gives 0.
int MyTable::nextFieldIndex() const {
    int next = 0;
    for (const MyField& f : Fields) {
        if (f.Index >= next) {
            // The next index must still fit 16 bits, so a field at 32767 raises the error instead
            // of yielding 32768.
            if (f.Index == std::numeric_limits<short>::max())
                throw std::overflow_error("Overflow");
            next = f.Index + 1;
        }
    }
    return next;
}

}  // namespace dravona
