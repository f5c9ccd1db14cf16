#include "generators/children/DoTemplatesChildren.h"

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/tables/TablesLoop.h"
#include "generators/kinds/FieldKind.h"
#include "generators/kinds/upload/UploadKind.h"
#include "model/Generals.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

using ChildrenText = TextName<"generators/children/text/">;
using CellText = TextName<"generators/children/text/cells/", ".php">;

constexpr int kPlainText = 1, kWebLink = 2, kEmailLink = 3;
constexpr int kShowIcon = 1, kShowOtherField = 2;

bool isTextType(const MyField& f) { return f.pDataType >= dtChar; }

// Column `position` of the row's record, printed as text.
std::string plain(int position) { return filledInline(CellText("plain"), {{"POSITION", std::to_string(position)}}); }

// Column `position` as the field shows it: as its kind draws it, rich text as its cleaned HTML,
// other text as text.
std::string valueOf(const MyField& f, int position, const DataFormats& formats) {
    if (std::optional<std::string> own = fieldKind(f).childCell(f, position, formats)) return *own;
    switch (fieldKind(f).display(f, formats)) {
        case ValueDisplay::CleanedHtml: return filledInline(CellText("rich"), {{"POSITION", std::to_string(position)}});
        case ValueDisplay::FileLink: return childFileLinkCell(position);
        case ValueDisplay::Text: break;
    }
    return plain(position);
}

// Position of the field named `name` (exactly) among the table's fields, -1 when none.
int positionOf(const MyTable& table, const std::string& name) {
    int position = 0;
    for (const MyField& f : table.Fields) {
        if (f.name == name) return position;
        ++position;
    }
    return -1;
}

// What a web or e-mail link shows: markup for the link's template and the slots it names (", 'NAME'
// => value" entries that go on the render call's list). The link shows the value, an icon, or
// another field of the record; a link whose other field is missing shows its own value. Values are
// text, also a lookup's (its parent's caption).
struct LinkContent {
    std::string attributes;  // more attributes of the <a>
    std::string markup;      // what stands between <a> and </a>
    std::string slots;
};

LinkContent linkContent(const MyTable& table, const MyField& f, int position, const std::string& iconClasses,
                        const std::string& iconButton) {
    const std::string at = std::to_string(position);
    if (f.pLinkDisplay == kShowIcon)
        return {filledInline(CellText("link-icon-attributes"), {{"BUTTON", iconButton}}),
                filledInline(CellText("link-icon"), {{"ICON", iconClasses}}),
                filledInline(CellText("link-icon-slots"), {{"POSITION", at}})};
    int shown = position;
    if (f.pLinkDisplay == kShowOtherField && !f.pLinkDisplayField.empty()) {
        const int other = positionOf(table, f.pLinkDisplayField);
        if (other >= 0) shown = other;
    }
    return {"", filledInline(CellText("link-value"), {}),
            filledInline(CellText("link-value-slots"), {{"POSITION", std::to_string(shown)}})};
}

std::string webLink(const MyTable& table, const MyField& f, int position) {
    const LinkContent link = linkContent(table, f, position, "glyphicon glyphicon-lg glyphicon-" + f.glyphicon() + " text-info",
                                         "btn btn-default");
    return filledInline(CellText("web-link"), {{"POSITION", std::to_string(position)},
                                               {"FIELD", phpSingleQuoted(f.name)},
                                               {"ATTRIBUTES", link.attributes},
                                               {"TEXT", link.markup},
                                               {"SLOTS", link.slots}});
}

std::string emailLink(const MyTable& table, const MyField& f, int position) {
    const LinkContent link = linkContent(table, f, position, "glyphicon glyphicon-envelope", "btn btn-info");
    return filledInline(CellText("email-link"), {{"POSITION", std::to_string(position)},
                                                 {"ATTRIBUTES", link.attributes},
                                                 {"TEXT", link.markup},
                                                 {"SLOTS", link.slots}});
}

std::string embedThumbnail(const MyField& f, int position, const std::string& provider, const std::string& retrieve) {
    const std::string width = std::to_string(f.embedTVWidth), height = std::to_string(f.embedTVHeight);
    return filledInline(CellText("embed"),
                       {{"PROVIDER", provider},
                        {"POSITION", std::to_string(position)},
                        {"WIDTH", width},
                        {"HEIGHT", height},
                        {"RETRIEVE", retrieve},
                        {"MAX_WIDTH", f.embedTVWidth > 0 ? filledInline(CellText("embed-max-width"), {{"WIDTH", width}}) : ""},
                        {"MAX_HEIGHT", f.embedTVHeight > 0 ? filledInline(CellText("embed-max-height"), {{"HEIGHT", height}}) : ""}});
}

// What the cell of field `f` at `position` holds, by the first rule the field meets. A cell's
// content is a piece of the template in HTML mode (markup, or PHP blocks that put it out through
// the page renderer) that stands between the cell's <td> and </td>, so a cell may come from
// anywhere that writes such a piece.
std::string cellContent(const MyTable& table, const MyField& f, int position, const DataFormats& formats) {
    // a field shown as a file's image: the upload kind's rule
    if (std::optional<std::string> image = childImageCell(table, f, position)) return *image;
    if (fieldKind(f).display(f, formats) == ValueDisplay::FileLink) return valueOf(f, position, formats);
    if ((isTextType(f) || !f.ParentTable.empty()) && f.pLinkBehavior == kWebLink) return webLink(table, f, position);
    if (f.pLinkBehavior == kPlainText) return valueOf(f, position, formats);
    if (f.pLinkBehavior == kEmailLink && isTextType(f)) return emailLink(table, f, position);
    if (f.pTextarea) return plain(position);
    if (f.embed == "youtube" && isTextType(f)) return embedThumbnail(f, position, "video", "thumbnail_url");
    if (f.embed.rfind("googlemap", 0) == 0 && isTextType(f))
        return embedThumbnail(f, position, "googlemap",
                              f.embed.find("pinpoint") != std::string::npos ? "thumbnail-pinpoint" : "thumbnail");
    return valueOf(f, position, formats);
}

}  // namespace

std::string childPanelCells(MyTable& table, const DataFormats& formats) {
    std::string cells;
    int position = 0;
    for (MyField& f : table.Fields) {
        if (!f.pHidden)
            cells += fillSlots(fixedText(CellText("cell"), TextForm::Lines), {{"POSITION", std::to_string(position)},
                                                                              {"ALIGNMENT", alignmentClasses(f, false)},
                                                                              {"CONTENT", cellContent(table, f, position, formats)}});
        ++position;
    }
    return cells;
}

// A fixed text that stands inside a line: without its line end.
static std::string inlineText(ChildrenText name) {
    std::string text = fixedText(name, TextForm::Lines);
    text.pop_back();
    return text;
}

std::string childPanelTemplateText(MyTable& table, bool printable, const DataFormats& formats) {
    const std::string& T = table.name;
    auto piece = [&](ChildrenText name) { return printable ? std::string() : fillSlots(fixedText(name, TextForm::Lines), {{"TABLE", T}}); };
    return fillSlots(fixedText(ChildrenText("children.php"), TextForm::Lines),
                     {{"TABLE", T},
                      {"OPERATION", printable ? "get-records-printable" : "get-records"},
                      {"SCREEN_VERBS", piece("screen-verbs.php")},
                      {"PANEL_TOP", printable ? fixedText(ChildrenText("printable-top.php"), TextForm::Lines) : piece("screen-top.php")},
                      {"OPEN_HEAD", printable ? std::string() : fixedText(ChildrenText("open-head.php"), TextForm::Lines)},
                      {"OPEN_CELL", piece("open-cell.php")},
                      {"OPEN_COLUMN", printable ? "" : inlineText("open-column.php")},
                      {"CELLS", childPanelCells(table, formats)}});
}

std::string childPanelFileName(const MyTable& table, bool printable) {
    return "children-" + table.name + (printable ? "-printable.php" : ".php");
}

void DoTemplatesChildren(RunContext& ctx, bool printable) {
    forEachTable(
        ctx, [&](const MyTable& t) { return childPanelFileName(t, printable); },
        [&](MyTable& t) {
            t.getParentChildrenSettings();  // brings the table's stored child settings up to date
            const std::string file = childPanelFileName(t, printable);
            ctx.announce(file);  // the log names the template without its folder
            ctx.save("templates/" + file, childPanelTemplateText(t, printable, ctx.options.dataFormats), {.logging = Logging::CurrentEntry});
        });
}

}  // namespace dravona
