#include "generators/tables/DoAutoFillCache.h"

#include <stdexcept>

#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/tables/TableEscaping.h"
#include "generators/tables/TablesLoop.h"
#include "model/Generals.h"
#include "model/MyDB.h"

namespace dravona {

using tables::phpQuoted;

namespace {

std::string quoted(const std::string& text) { return "'" + phpQuoted(text) + "'"; }

// The parent field that an auto-fill field showing its parent's image takes the image from.
MyField& imageSource(const MyField& g) {
    MyField* pf = getFieldByName(g.ParentTable, !g.ParentCaptionField.empty() ? g.ParentCaptionField : g.ParentCaptionField2);
    if (!pf) throw std::runtime_error("the image field of the auto-fill field '" + g.name + "' is missing from its parent table");
    return *pf;
}

// PHP expression (over `$row` and `$autofill_value`) of the HTML that auto-fill field `g` shows.
std::string autoFillDisplay(const MyTable& t, const MyField& g) {
    const std::string& P = g.ParentTable;
    auto v = [](const std::string& field) { return "$autofill_value($row, " + quoted(field) + ")"; };
    std::string caption = v(g.ParentCaptionField);
    if (!g.ParentCaptionField2.empty()) caption += " . " + quoted(g.ParentCaptionSeparator) + " . " + v(g.ParentCaptionField2);
    const std::string oneLine = "str_replace([\"\\r\", \"\\n\"], '', safe_html(" + caption + "))";
    const std::string href = "link.php?t=" + P + "&f=" + g.ParentCaptionField + "&i=' . urlencode(Request::val('id')) . '";

    if (g.pLinkBehavior == 2 && g.pLinkDisplay == 1)
        return "'<a id=\"" + g.name + "Link\" href=\"" + href + "\" target=\"_blank\" title=\"' . html_attr(" + v(g.ParentCaptionField) +
               ") . '\" class=\"btn btn-default\"><i class=\"glyphicon glyphicon-lg glyphicon-" + g.glyphicon() + " text-info\"></i></a>'";
    if (g.pLinkBehavior == 2)
        return "'<a id=\"" + g.name + "Link\" href=\"" + href + "\" target=\"_blank\">' . " + oneLine + " . '</a>&nbsp;'";
    if (!g.lookup_can_be_image()) return oneLine + " . '&nbsp;'";

    const MyField& pf = imageSource(g);
    const std::string file = v(pf.name);
    const std::string full = "html_attr(getUploadDir(" + quoted(pf.pUploadDirectory) + ") . " + file + ")";
    const std::string thumb = "'<img src=\"thumbnail.php?i=' . urlencode(" + file + ") . '&t=" + P + "&f=" + pf.name +
                              "&v=dv\" class=\"img-thumbnail\">'";
    if (pf.thumbDVFullsize)
        return "(strlen(" + file + ") > 0 ? '<img src=\"' . " + full +
               " . '\" class=\"img-responsive img-thumbnail\" style=\"max-width:100%; height:auto;\">&nbsp;' : '<img src=\"photo.gif\" class=\"img-thumbnail\">')";
    if (pf.thumbDVZoom)
        return "(strlen(" + file + ") > 0 ? '<a href=\"' . " + full + " . '\" data-lightbox=\"" + t.name + "_dv\">' . " + thumb +
               " . '</a>' : '<img src=\"thumbnail.php?i=&t=" + P + "&f=" + pf.name + "&v=dv\" class=\"img-thumbnail\">')";
    return thumb;
}

}  // namespace

std::string autoFillText(MyTable& t) {
    std::string cases;
    for (MyField& f : t.Fields) {
        if (!isFirstLookupToParent(f)) continue;
        MyTable* parent = getTableByName(f.ParentTable);
        if (!parent) throw std::runtime_error("the parent table '" + f.ParentTable + "' of the lookup '" + f.name + "' is missing");
        cases += "\t\tcase '" + f.name + "':\n\t\t\tif(!$id) {\n";
        std::string fills;
        for (MyField& g : t.Fields)
            if (isAutoFillOf(g, f)) {
                cases += "\t\t\t\t$autofill_fill('" + g.name + "', '&nbsp;');\n";
                fills += "\t\t\t$autofill_fill('" + g.name + "', " + autoFillDisplay(t, g) + ");\n";
            }
        cases += "\t\t\t\tbreak;\n\t\t\t}\n";
        cases += "\t\t\t$row = $autofill_parent_row('" + parent->name + "', \"SELECT " + parent->getSQLFields(false).lists[QueryTableView] +
                 " FROM " + parent->getSQLFrom() + " WHERE `" + parent->name + "`.`" + f.ParentIDField + "`='{$id}' limit 1\");\n";
        cases += fills + "\t\t\tbreak;\n\n";
    }
    return fillSlots(fixedText(TablesText("autofill.php")), {{"TABLE", t.name}, {"CASES", cases}});
}

std::string ajaxCacheText(MyTable& t) {
    std::string data, checks;
    for (MyField& f : t.Fields) {
        if (f.ParentTable.empty()) continue;
        const std::string& F = f.name;
        const std::string r = "$rdata['" + F + "'] ?? null", j = "$jdata['" + F + "'] ?? null";
        std::string value;
        if (!f.AutoFill) {
            value = "$cacheJson(['id' => " + r + ", 'value' => " + r + ", 'text' => " + j + "])";
        } else if (!f.lookup_can_be_image()) {
            value = "$cacheJson(" + j + ")";
        } else {
            const MyField& pf = imageSource(f);
            const std::string file = "(string) (" + j + ")";
            const std::string full = "html_attr(getUploadDir(" + quoted(pf.pUploadDirectory) + ") . " + file + ")";
            const std::string thumb = "'<img src=\"thumbnail.php?i=' . urlencode(" + file + ") . '&t=" + f.ParentTable + "&f=" + pf.name +
                                      "&v=dv\" class=\"img-thumbnail\">'";
            std::string html;
            if (pf.thumbDVFullsize)
                html = "strlen(" + file + ") > 0 ? '<img src=\"' . " + full +
                       " . '\" class=\"img-responsive img-thumbnail\" style=\"max-width:100%; height:auto;\">&nbsp;' : '<img src=\"photo.gif\" class=\"img-thumbnail\">'";
            else if (pf.thumbDVZoom)
                html = "strlen(" + file + ") > 0 ? '<a href=\"' . " + full + " . '\" data-lightbox=\"" + t.name + "_dv\">' . " + thumb +
                       " . '</a>' : '<img src=\"photo.gif\" class=\"img-thumbnail\">'";
            else
                html = thumb;
            value = "$cacheJson(" + html + ")";
        }
        data += "\t\t\t" + F + ": <?php echo " + value + "; ?>,\n";

        if (f.lookupRadio || f.AutoFill) continue;
        checks += "\t\t/* saved value for " + F + " */\n\t\tcache.addCheck(function(u, d) {\n\t\t\tif(u != 'ajax_combo.php') return false;\n"
                  "\t\t\tif(d.t == tn && d.f == '" + F + "' && d.id == data." + F + ".id)\n"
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
