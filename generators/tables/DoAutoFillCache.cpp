#include "generators/tables/DoAutoFillCache.h"

#include <stdexcept>

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/tables/TablesLoop.h"
#include "generators/kinds/FieldKind.h"
#include "generators/kinds/upload/UploadKind.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

// The pieces of the auto-fill endpoint and of the saved-value cache stand in generators/tables/text;
// this file decides which pieces a table gets and fills them.
using AutoFillText = TextName<"generators/tables/text/autofill/">;
using CacheText = TextName<"generators/tables/text/ajax-cache/">;

// The parent field that an auto-fill field showing its parent's image takes the image from.
MyField& imageSource(const MyField& g) {
    MyField* pf = getFieldByName(projectOf(g), g.ParentTable, !g.ParentCaptionField.empty() ? g.ParentCaptionField : g.ParentCaptionField2);
    if (!pf) throw std::runtime_error("the image field of the auto-fill field '" + g.name + "' is missing from its parent table");
    return *pf;
}

// The parent's image for auto-fill field `g`, given the PHP expression of the image's file name.
std::string parentImageHtml(const MyTable& t, const MyField& g, const std::string& file, bool zoomPlaceholderIsPhoto) {
    return autoFillImage(t, g, imageSource(g), file, zoomPlaceholderIsPhoto);
}

bool isRichText(const MyField& f) { return fieldKind(f).storesMarkup(); }

// PHP expression of the HTML that shows the value of PHP expression `value`: cleaned HTML for rich
// text, else the text as text with its line breaks.
std::string shownAs(bool rich, const std::string& value) {
    return rich ? filledInline(AutoFillText("rich.php"), {{"VALUE", value}}) : filledInline(AutoFillText("text.php"), {{"VALUE", value}});
}

// PHP expression (over `$row` and `$autofill_value`) of the HTML that auto-fill field `g` shows.
std::string autoFillDisplay(const MyTable& t, const MyField& g) {
    const std::string& P = g.ParentTable;
    auto v = [](const std::string& field) { return filledInline(AutoFillText("value.php"), {{"FIELD", phpSingleQuoted(field)}}); };
    // a parent field's value as HTML: rich text cleaned, any other value as the text it is
    auto shown = [&](const std::string& field) {
        const MyField* pf = getFieldByName(projectOf(g), P, field);
        return shownAs(pf && isRichText(*pf), v(field));
    };
    std::string caption = shown(g.ParentCaptionField);
    if (!g.ParentCaptionField2.empty())
        caption = filledInline(AutoFillText("joined.php"), {{"FIRST", caption},
                                                            {"SEPARATOR", shownAs(false, phpSingleQuoted(g.ParentCaptionSeparator))},
                                                            {"SECOND", shown(g.ParentCaptionField2)}});
    const std::string oneLine = filledInline(AutoFillText("one-line.php"), {{"CAPTION", caption}});
    const std::string href = filledInline(AutoFillText("link-href.php"), {{"PARENT", P}, {"FIELD", g.ParentCaptionField}});

    if (g.pLinkBehavior == 2 && g.pLinkDisplay == 1)
        return filledInline(AutoFillText("link-button.php"),
                           {{"FIELD", g.name}, {"HREF", href}, {"CAPTION", v(g.ParentCaptionField)}, {"GLYPH", g.glyphicon()}});
    if (g.pLinkBehavior == 2)
        return filledInline(AutoFillText("link-caption.php"), {{"FIELD", g.name}, {"HREF", href}, {"CAPTION", oneLine}});
    if (!g.lookup_can_be_image()) return filledInline(AutoFillText("caption.php"), {{"CAPTION", oneLine}});

    return parentImageHtml(t, g, v(imageSource(g).name), false);
}

// The part of a lookup's saved-value check that holds its filterers: the saved caption answers
// only a request whose filterers still hold the record's own values (the request may carry no
// filterer, as the endpoint then filters nothing).
std::string filterersCondition(const MyTable& t, const MyField& f) {
    std::string stored;
    for (const std::string& name : modeltext::split(f.FilterBy, ',')) {
        const MyField* filterer = t.fieldByName(name, true);
        if (!filterer || filterer->ParentTable.empty()) continue;
        if (!stored.empty()) stored += ", ";
        stored += filledInline(CacheText("filterer.php"), {{"FIELD", phpSingleQuoted(filterer->name)}});
    }
    if (stored.empty()) return "";
    return filledInline(CacheText("filterers.js"), {{"FILTERERS", stored}});
}

}  // namespace

std::string autoFillText(MyTable& t, const DataFormats& formats) {
    std::string cases;
    for (MyField& f : t.Fields) {
        if (!isFirstLookupToParent(f)) continue;
        MyTable* parent = getTableByName(t.Project, f.ParentTable);
        if (!parent) throw std::runtime_error("the parent table '" + f.ParentTable + "' of the lookup '" + f.name + "' is missing");
        std::string blanks, fills;
        for (MyField& g : t.Fields)
            if (isAutoFillOf(g, f)) {
                blanks += filledLines(AutoFillText("blank.php"), {{"FIELD", phpSingleQuoted(g.name)}});
                fills += filledLines(AutoFillText("fill.php"), {{"FIELD", phpSingleQuoted(g.name)}, {"HTML", autoFillDisplay(t, g)}});
            }
        // the parent's key value ($id) has been made safe for an SQL string
        const std::string select = "SELECT " + parent->getSQLFields(formats, false).lists[QueryTableView] + " FROM " + parent->getSQLFrom() +
                                   " WHERE " + sqlIdentifier(parent->name) + "." + sqlIdentifier(f.ParentIDField) + "=";
        cases += filledLines(AutoFillText("case.php"), {{"LOOKUP", phpSingleQuoted(f.name)},
                                                  {"BLANKS", blanks},
                                                  {"PARENT", phpSingleQuoted(parent->name)},
                                                  {"SELECT", phpSingleQuoted(select)},
                                                  {"FILLS", fills}});
    }
    return fillSlots(fixedText(TablesText("autofill.php")), {{"TABLE", t.name}, {"CASES", cases}});
}

std::string ajaxCacheText(MyTable& t) {
    std::string data, checks;
    for (MyField& f : t.Fields) {
        if (f.ParentTable.empty()) continue;
        const std::string& F = f.name;
        const std::string r = filledInline(CacheText("saved.php"), {{"FIELD", phpSingleQuoted(F)}});
        const std::string j = filledInline(CacheText("shown.php"), {{"FIELD", phpSingleQuoted(F)}});
        std::string value;
        if (!f.AutoFill) {
            value = filledInline(CacheText("lookup-value.php"), {{"SAVED", r}, {"SHOWN", j}});
        } else {
            if (f.lookup_can_be_image()) {
                value = parentImageHtml(t, f, filledInline(CacheText("as-string.php"), {{"VALUE", j}}), true);
            } else {
                // the parent's caption (one field, or two joined): rich text only when it is one rich field
                const MyField* pf = getFieldByName(projectOf(f), f.ParentTable, f.ParentCaptionField);
                const bool rich = f.ParentCaptionField2.empty() && pf && isRichText(*pf);
                value = filledInline(AutoFillText("one-line.php"), {{"CAPTION", shownAs(rich, filledInline(CacheText("as-string.php"), {{"VALUE", j}}))}});
            }
            // the auto-fill endpoint answers a parent's values only to a member who may view the parent record
            for (MyField& lookup : t.Fields)
                if (isFirstLookupToParent(lookup) && isAutoFillOf(f, lookup)) {
                    value = filledInline(CacheText("may-view.php"), {{"PARENT", phpSingleQuoted(lookup.ParentTable)},
                                                                    {"LOOKUP", phpSingleQuoted(lookup.name)},
                                                                    {"VALUE", value}});
                    break;
                }
            value = filledInline(CacheText("json.php"), {{"VALUE", value}});
        }
        data += filledLines(CacheText("data.php"), {{"FIELD", F}, {"VALUE", value}});

        if (f.lookupRadio || f.AutoFill) continue;
        checks += filledLines(CacheText("saved-value.js"), {{"FIELD", F}, {"FILTERERS", filterersCondition(t, f)}});
        if (!isFirstLookupToParent(f)) continue;
        std::string fills;
        for (MyField& g : t.Fields)
            if (isAutoFillOf(g, f)) fills += filledLines(CacheText("autofill.js"), {{"FIELD", g.name}});
        checks += filledLines(CacheText("autofills.js"), {{"FIELD", F}, {"FILLS", fills}});
    }
    if (data.size() >= 2 && data.compare(data.size() - 2, 2, ",\n") == 0) data.erase(data.size() - 2, 1);
    return fillSlots(fixedText(TablesText("ajax-cache.php")), {{"TABLE", t.name}, {"DATA", data}, {"CHECKS", checks}});
}

void DoAutoFill(RunContext& ctx) {
    forEachTable(
        ctx, [](const MyTable& t) { return t.name + "_autofill.php"; },
        [&](MyTable& t) { ctx.save(t.name + "_autofill.php", autoFillText(t, ctx.options.dataFormats)); });
}

void DoAjaxCache(RunContext& ctx) {
    forEachTable(
        ctx, [](const MyTable& t) { return "templates/" + t.name + "-ajax-cache.php"; },
        [&](MyTable& t) { ctx.save("templates/" + t.name + "-ajax-cache.php", ajaxCacheText(t)); });
}

}  // namespace dravona
