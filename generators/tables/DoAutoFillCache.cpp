#include "generators/tables/DoAutoFillCache.h"

#include <stdexcept>

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "generators/PhpSql.h"
#include "generators/TextSlots.h"
#include "generators/tables/TablesLoop.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

// The parent field that an auto-fill field showing its parent's image takes the image from.
MyField& imageSource(const MyField& g) {
    MyField* pf = getFieldByName(projectOf(g), g.ParentTable, !g.ParentCaptionField.empty() ? g.ParentCaptionField : g.ParentCaptionField2);
    if (!pf) throw std::runtime_error("the image field of the auto-fill field '" + g.name + "' is missing from its parent table");
    return *pf;
}

// PHP expression of the HTML that shows the parent's image for auto-fill field `g`, given the PHP
// expression of the image's file name. Without a file, a full-size or zoomable image shows the
// placeholder photo (`zoomPlaceholderIsPhoto`) or, for zoom in the endpoint, the thumbnail
// endpoint's placeholder.
std::string parentImageHtml(const MyTable& t, const MyField& g, const std::string& file, bool zoomPlaceholderIsPhoto) {
    const MyField& pf = imageSource(g);
    const std::string& P = g.ParentTable;
    const std::string full = "html_attr(getUploadDir(" + phpSingleQuoted(pf.pUploadDirectory) + ") . " + file + ")";
    const std::string thumb = "'<img src=\"thumbnail.php?i=' . urlencode(" + file + ") . '&t=" + P + "&f=" + pf.name +
                              "&v=dv\" class=\"img-thumbnail\">'";
    const std::string photo = "'<img src=\"photo.gif\" class=\"img-thumbnail\">'";
    if (pf.thumbDVFullsize)
        return "(strlen(" + file + ") > 0 ? '<img src=\"' . " + full +
               " . '\" class=\"img-responsive img-thumbnail\" style=\"max-width:100%; height:auto;\">&nbsp;' : " + photo + ")";
    if (pf.thumbDVZoom)
        return "(strlen(" + file + ") > 0 ? '<a href=\"' . " + full + " . '\" data-lightbox=\"" + t.name + "_dv\">' . " + thumb +
               " . '</a>' : " +
               (zoomPlaceholderIsPhoto ? photo : "'<img src=\"thumbnail.php?i=&t=" + P + "&f=" + pf.name + "&v=dv\" class=\"img-thumbnail\">'") + ")";
    return thumb;
}

// PHP expression (over `$row` and `$autofill_value`) of the HTML that auto-fill field `g` shows.
std::string autoFillDisplay(const MyTable& t, const MyField& g) {
    const std::string& P = g.ParentTable;
    auto v = [](const std::string& field) { return "$autofill_value($row, " + phpSingleQuoted(field) + ")"; };
    std::string caption = v(g.ParentCaptionField);
    if (!g.ParentCaptionField2.empty()) caption += " . " + phpSingleQuoted(g.ParentCaptionSeparator) + " . " + v(g.ParentCaptionField2);
    const std::string oneLine = "str_replace([\"\\r\", \"\\n\"], '', safe_html(" + caption + "))";
    const std::string href = "link.php?t=" + P + "&f=" + g.ParentCaptionField + "&i=' . urlencode(Request::val('id')) . '";

    if (g.pLinkBehavior == 2 && g.pLinkDisplay == 1)
        return "'<a id=\"" + g.name + "Link\" href=\"" + href + "\" target=\"_blank\" title=\"' . html_attr(" + v(g.ParentCaptionField) +
               ") . '\" class=\"btn btn-default\"><i class=\"glyphicon glyphicon-lg glyphicon-" + g.glyphicon() + " text-info\"></i></a>'";
    if (g.pLinkBehavior == 2)
        return "'<a id=\"" + g.name + "Link\" href=\"" + href + "\" target=\"_blank\">' . " + oneLine + " . '</a>&nbsp;'";
    if (!g.lookup_can_be_image()) return oneLine + " . '&nbsp;'";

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
        stored += phpSingleQuoted(filterer->name) + " => $rdata[" + phpSingleQuoted(filterer->name) + "] ?? null";
    }
    if (stored.empty()) return "";
    return " && Dravona.ajaxCache.filterersMatch(d, <?php echo $cacheJson([" + stored + "]); ?>)";
}

}  // namespace

std::string autoFillText(MyTable& t) {
    std::string cases;
    for (MyField& f : t.Fields) {
        if (!isFirstLookupToParent(f)) continue;
        MyTable* parent = getTableByName(t.Project, f.ParentTable);
        if (!parent) throw std::runtime_error("the parent table '" + f.ParentTable + "' of the lookup '" + f.name + "' is missing");
        cases += "\t\tcase " + phpSingleQuoted(f.name) + ":\n\t\t\tif(!$id) {\n";
        std::string fills;
        for (MyField& g : t.Fields)
            if (isAutoFillOf(g, f)) {
                cases += "\t\t\t\t$autofill_fill(" + phpSingleQuoted(g.name) + ", '&nbsp;');\n";
                fills += "\t\t\t$autofill_fill(" + phpSingleQuoted(g.name) + ", " + autoFillDisplay(t, g) + ");\n";
            }
        cases += "\t\t\t\tbreak;\n\t\t\t}\n";
        // the parent's key value ($id) has been made safe for an SQL string
        const std::string select = "SELECT " + parent->getSQLFields(false).lists[QueryTableView] + " FROM " + parent->getSQLFrom() +
                                   " WHERE " + sqlIdentifier(parent->name) + "." + sqlIdentifier(f.ParentIDField) + "=";
        cases += "\t\t\t$row = $autofill_parent_row(" + phpSingleQuoted(parent->name) + ", " + phpSqlExpression(select) +
                 " . \"'{$id}' limit 1\");\n";
        cases += fills + "\t\t\tbreak;\n\n";
    }
    return fillSlots(fixedText(TablesText("autofill.php")), {{"TABLE", t.name}, {"CASES", cases}});
}

std::string ajaxCacheText(MyTable& t) {
    std::string data, checks;
    for (MyField& f : t.Fields) {
        if (f.ParentTable.empty()) continue;
        const std::string& F = f.name;
        const std::string r = "$rdata[" + phpSingleQuoted(F) + "] ?? null", j = "$jdata[" + phpSingleQuoted(F) + "] ?? null";
        std::string value;
        if (!f.AutoFill) {
            value = "$cacheJson(['id' => " + r + ", 'value' => " + r + ", 'text' => " + j + "])";
        } else {
            value = f.lookup_can_be_image() ? parentImageHtml(t, f, "(string) (" + j + ")", true) : j;
            // the auto-fill endpoint answers a parent's values only to a member who may view the parent record
            for (MyField& lookup : t.Fields)
                if (isFirstLookupToParent(lookup) && isAutoFillOf(f, lookup)) {
                    value = "($cacheMayView(" + phpSingleQuoted(lookup.ParentTable) + ", " + phpSingleQuoted(lookup.name) + ") ? (" + value + ") : '')";
                    break;
                }
            value = "$cacheJson(" + value + ")";
        }
        data += "\t\t\t" + F + ": <?php echo " + value + "; ?>,\n";

        if (f.lookupRadio || f.AutoFill) continue;
        checks += "\t\t/* saved value for " + F + " */\n\t\tcache.addCheck(function(u, d) {\n\t\t\tif(u != 'ajax_combo.php') return false;\n"
                  "\t\t\tif(d.t == tn && d.f == '" + F + "' && d.id == data." + F + ".id" + filterersCondition(t, f) + ")\n"
                  "\t\t\t\treturn { results: [ data." + F + " ], more: false, elapsed: 0.01 };\n\t\t\treturn false;\n\t\t});\n\n";
        if (!isFirstLookupToParent(f)) continue;
        checks += "\t\t/* saved value for " + F + " autofills */\n\t\tcache.addCheck(function(u, d) {\n\t\t\tif(u != tn + '_autofill.php') return false;\n\n"
                  "\t\t\tfor(var rnd in d) if(rnd.match(/^rnd/)) break;\n\n"
                  "\t\t\tif(d.mfk == '" + F + "' && d.id == data." + F + ".id) {\n";
        for (MyField& g : t.Fields)
            if (isAutoFillOf(g, f)) checks += "\t\t\t\t$j('#" + g.name + "' + d[rnd]).html(data." + g.name + ");\n";
        checks += "\t\t\t\treturn true;\n\t\t\t}\n\n\t\t\treturn false;\n\t\t});\n\n";
    }
    if (data.size() >= 2 && data.compare(data.size() - 2, 2, ",\n") == 0) data.erase(data.size() - 2, 1);
    return fillSlots(fixedText(TablesText("ajax-cache.php")), {{"TABLE", t.name}, {"DATA", data}, {"CHECKS", checks}});
}

void DoAutoFill(RunContext& ctx) {
    forEachTable(
        ctx, [](const MyTable& t) { return t.name + "_autofill.php"; },
        [&](MyTable& t) { ctx.save(t.name + "_autofill.php", autoFillText(t)); });
}

void DoAjaxCache(RunContext& ctx) {
    forEachTable(
        ctx, [](const MyTable& t) { return "templates/" + t.name + "-ajax-cache.php"; },
        [&](MyTable& t) { ctx.save("templates/" + t.name + "-ajax-cache.php", ajaxCacheText(t)); });
}

}  // namespace dravona
