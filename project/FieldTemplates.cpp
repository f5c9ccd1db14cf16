/*
 * Builds seven one-field tables, each with preset column properties and display settings, and
 * keeps them in a file-local array for lookup by index. The builders share one helper that makes
 * the table and its field, then adjust what differs. Loading has to come before lookup: an index
 * whose slot is still empty yields a blank field. The array owns the tables, so a reference handed
 * out lasts only until the next load.
 */
#include "project/FieldTemplates.h"

#include <array>
#include <functional>

#include "project/ErrorReport.h"
#include "project/Settings.h"
#include "project/XmlElements.h"

namespace dravona {

namespace {

// Indexed by FieldTemplateIndex; a null slot means that template is not built.
std::array<std::unique_ptr<MyTable>, fieldTemplateCount> templates_;

std::unique_ptr<MyTable> makeTemplate(const char* caption, const char* name, bool primaryKey, int dataType,
                                      int length, int precision, const char* def, bool autoIncrement,
                                      bool isUnsigned) {
    auto table = std::make_unique<MyTable>();
    MyField* f = table->Fields.Add({.name = name, .Caption = caption, .DataType = dataType, .Length = length,
                                    .Precision = precision, .Default = def, .PrimaryKey = primaryKey,
                                    .AutoIncrement = autoIncrement, .Unsigned = isUnsigned});
    // The back pointer stays valid when the unique_ptr is returned or moved, because the table
    // object itself does not move.
    f->Owner = table.get();
    return table;
}

// Items are counted from 1, so this is the single field that makeTemplate added.
MyField& only(MyTable& t) { return *t.Fields.Item(1); }

int int16Setting(ProgramSettings& settings, const char* name, const char* def) {
    return xmlToInt16(xmlStrictNumber(settings.RegisteryGetSetting(name, def)));
}

}  // namespace

std::unique_ptr<MyTable> fieldTemplateId() {
    auto t = makeTemplate("ID", "id", true, dtInt, 0, 0, "", true, true);
    only(*t).pHidden = true;
    return t;
}

std::unique_ptr<MyTable> fieldTemplateEmail() {
    auto t = makeTemplate("Email", "email", false, dtVarChar, 80, 0, "", false, false);
    MyField& f = only(*t);
    f.pHidden = false;
    f.pLinkBehavior = 3;
    f.pLinkDisplay = 1;
    return t;
}

std::unique_ptr<MyTable> fieldTemplatePhoto(ProgramSettings& settings) {
    auto t = makeTemplate("Photo", "photo", false, dtVarChar, 40, 0, "", false, false);
    MyField& f = only(*t);
    f.pHidden = false;
    f.pAllowImageUpload = true;
    f.thumbDVHeight = int16Setting(settings, "thumbDVHeight", "250");
    f.thumbTVHeight = int16Setting(settings, "thumbTVHeight", "50");
    f.thumbDVWidth = int16Setting(settings, "thumbDVWidth", "250");
    f.thumbTVWidth = int16Setting(settings, "thumbTVWidth", "50");
    f.thumbDVZoom = true;
    f.thumbTVZoom = true;
    f.pDetailImage = true;
    f.pTableImage = true;
    f.pUploadFileTypes = "jpg|jpeg|gif|png|webp";
    // The multiplication comes before the conversion, so the product has to fit 32 bits, not just
    // the setting: the default "100" gives 102400.
    f.pMaxUploadSize = xmlToInt32(xmlStrictNumber(settings.RegisteryGetSetting("defaultFileUploadLimit", "100")) * 1024);
    return t;
}

std::unique_ptr<MyTable> fieldTemplateComments() {
    auto t = makeTemplate("Comments", "comments", false, dtText, 0, 0, "", false, false);
    only(*t).pHidden = false;
    only(*t).pHTMLarea = true;
    return t;
}

std::unique_ptr<MyTable> fieldTemplateDate() {
    auto t = makeTemplate("Date", "date", false, dtDate, 0, 0, "1", false, false);
    only(*t).pHidden = false;
    return t;
}

std::unique_ptr<MyTable> fieldTemplatePrice() {
    auto t = makeTemplate("Price", "price", false, dtDecimal, 10, 2, "0.00", false, false);
    only(*t).ColumnWidth = 80;
    // No limits of its own, as a new decimal field: its column's range applies (the type's bound is
    // more than DECIMAL(10,2) holds).
    only(*t).setMinValue("");
    only(*t).setMaxValue("");
    return t;
}

std::unique_ptr<MyTable> fieldTemplateTime() {
    auto t = makeTemplate("Time", "time", false, dtTime, 0, 0, "", false, false);
    only(*t).pHidden = false;
    return t;
}

void loadFieldTemplates(ProgramSettings& settings, ErrorSink& errors) {
    // The order must match FieldTemplateIndex, since the position here becomes the slot. Photo is
    // wrapped in a lambda because it alone needs the settings.
    const std::function<std::unique_ptr<MyTable>()> builders[fieldTemplateCount] = {
        fieldTemplateId,   fieldTemplateEmail, [&settings] { return fieldTemplatePhoto(settings); },
        fieldTemplateComments, fieldTemplateDate, fieldTemplatePrice, fieldTemplateTime};
    // Emptying every slot first keeps a failed reload from mixing old and new templates: if Photo
    // (2) throws, 0 and 1 are new and 2 to 6 stay null.
    for (auto& t : templates_) t.reset();
    try {
        for (int i = 0; i < fieldTemplateCount; ++i) templates_[static_cast<size_t>(i)] = builders[i]();
    } catch (const XmlConversionError& e) {
        // Handled apart from other exceptions so that the report carries the error's own number.
        reportError(errors, "fieldTemplates.loadFieldTemplates", ErrorInfo{e.number, e.what()});
    } catch (const std::exception& e) {
        reportError(errors, "fieldTemplates.loadFieldTemplates", e);
    }
}

const MyField& fieldTemplateList(int index) {
    // One shared object serves every miss, so the returned reference outlives the call.
    static const MyField empty;
    if (index < 0 || index >= fieldTemplateCount) return empty;
    const auto& t = templates_[static_cast<size_t>(index)];
    if (!t) return empty;
    return *t->Fields.Item(1);
}

}  // namespace dravona
