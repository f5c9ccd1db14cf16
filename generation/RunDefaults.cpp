#include "generation/RunDefaults.h"

#include <cctype>
#include <string>

#include "generation/ProjectCheck.h"
#include "generation/RunContext.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

std::string defaultCaption(const std::string& name) {
    std::string c = name;
    if (!c.empty()) c[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(c[0])));
    for (char& ch : c)
        if (ch == '_') ch = ' ';
    return c;
}

int thumbSize(const std::string& setting) { return toInt16Rounded(leadingNumber(setting)); }

}  // namespace

void fillRunDefaults(MyDB& prepared, const RunSettings& settings) {
    for (MyTable& table : prepared.Tables) {
        if (table.Caption.empty()) table.Caption = defaultCaption(table.name);
        if (table.DetailViewLabel.empty()) table.DetailViewLabel = "Detail view";
        if (table.RecordsPerPage < 1) table.RecordsPerPage = 10;
        int primaryKeys = 0;
        for (MyField& f : table.Fields) {
            if (f.pPrimaryKey) ++primaryKeys;
            if (!f.ParentTable.empty() && f.ParentCaptionField.empty() && f.ParentCaptionField2.empty())
                f.ParentCaptionField = f.ParentIDField;
            if (f.pTableImage && !f.thumbTVFullsize && f.thumbTVWidth == 0 && f.thumbTVHeight == 0 && f.pLinkBehavior == 0) {
                f.thumbTVWidth = thumbSize(settings.thumbTVWidth);
                f.thumbTVHeight = thumbSize(settings.thumbTVHeight);
            }
            if (f.pDetailImage && !f.thumbDVFullsize && f.thumbDVWidth == 0 && f.thumbDVHeight == 0 && f.pLinkBehavior == 0) {
                f.thumbDVWidth = thumbSize(settings.thumbDVWidth);
                f.thumbDVHeight = thumbSize(settings.thumbDVHeight);
            }
        }
        if (primaryKeys != 1) continue;
        for (MyField& f : table.Fields)
            if (f.pPrimaryKey) f.pNotNull = f.pUnique = false;
    }
}

}  // namespace dravona
