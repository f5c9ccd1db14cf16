#include "generators/children/DoTemplatesChildren.h"

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/tables/TablesLoop.h"
#include "model/Generals.h"
#include "model/MyDB.h"
#include "project/EventPump.h"

namespace dravona {

namespace {

using ChildrenText = TextName<"generators/children/text/">;

constexpr int kPlainText = 1, kWebLink = 2, kEmailLink = 3;
constexpr int kShowIcon = 1, kShowOtherField = 2;

bool isTextType(const MyField& f) { return f.pDataType >= dtChar; }

bool isTableViewImage(const MyField& f) {
    return f.pTableImage && (f.thumbTVFullsize || f.thumbTVZoom || f.thumbTVHeight > 0 || f.thumbTVWidth > 0);
}

// PHP that prints column `position` of the row's record.
std::string column(int position) { return "$record[" + std::to_string(position) + "]"; }

const std::string kRecordKey = "$record[$config['child-primary-key-index']]";

std::string plain(int position) { return "<?php echo safe_html(" + column(position) + "); ?>"; }

// A stored image name in an address: URL-encoded, and the address attribute-escaped.
std::string encodedName(int position) { return "html_attr(urlencode(" + column(position) + "))"; }

std::string thumbnail(int position, const std::string& table, const std::string& field) {
    return "<img src=\"thumbnail.php?i=<?php echo " + encodedName(position) + "; ?>&t=" + table + "&f=" + field +
           "&v=tv\" class=\"img-thumbnail\">";
}

std::string uploadedFile(int position, const std::string& folder) {
    return "<?php echo html_attr(getUploadDir(" + phpSingleQuoted(folder) + ") . urlencode(" + column(position) + ")); ?>";
}

// The image forms of a field (or, for an auto-fill field, of its parent's image field) whose
// thumbnail is drawn from table `table`, field `image`; the lightbox groups by this table's field.
std::string imageContent(const MyField& image, int position, const std::string& thumbTable, const std::string& lightbox) {
    if (image.thumbTVFullsize)
        return "<img src=\"" + uploadedFile(position, image.pUploadDirectory) + "\" class=\"img-responsive img-thumbnail\">";
    if (image.thumbTVZoom)
        return "<a href=\"" + uploadedFile(position, image.pUploadDirectory) + "\" data-lightbox=\"" + lightbox + "\">" +
               thumbnail(position, thumbTable, image.name) + "</a>";
    return thumbnail(position, thumbTable, image.name);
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

// The text of a web or e-mail link: the value, an icon, or another field of the record. A link
// whose other field is missing shows its own value.
std::string linkText(const MyTable& table, const MyField& f, int position, const std::string& iconClasses,
                     const std::string& iconButton, std::string& linkAttributes) {
    if (f.pLinkDisplay == kShowIcon) {
        linkAttributes = " class=\"" + iconButton + "\" title=\"<?php echo html_attr(" + column(position) + "); ?>\"";
        return "<i class=\"" + iconClasses + "\"></i>";
    }
    int shown = position;
    if (f.pLinkDisplay == kShowOtherField && !f.pLinkDisplayField.empty()) {
        const int other = positionOf(table, f.pLinkDisplayField);
        if (other >= 0) shown = other;
    }
    return "<?php echo $cleaner->xss_clean(" + column(shown) + "); ?>";
}

std::string webLink(const MyTable& table, const MyField& f, int position) {
    std::string attributes;
    const std::string text = linkText(table, f, position, "glyphicon glyphicon-lg glyphicon-" + f.glyphicon() + " text-info",
                                      "btn btn-default", attributes);
    return "<?php if(" + column(position) + ") { ?><a href=\"link.php?t=<?php echo $parameters['ChildTable']; ?>&f=" + f.name +
           "&i=<?php echo urlencode(" + kRecordKey + "); ?>\" target=\"_blank\"" + attributes + ">" + text + "</a><?php } ?>";
}

std::string emailLink(const MyTable& table, const MyField& f, int position) {
    std::string attributes;
    const std::string text = linkText(table, f, position, "glyphicon glyphicon-envelope", "btn btn-info", attributes);
    return "<a href=\"mailto:<?php echo html_attr(" + column(position) + "); ?>\"" + attributes + ">" + text + "</a>";
}

std::string embedThumbnail(const MyField& f, int position, const std::string& provider, const std::string& retrieve) {
    std::string style;
    if (f.embedTVWidth > 0) style += "max-width: " + std::to_string(f.embedTVWidth) + "px; ";
    if (f.embedTVHeight > 0) style += "max-height: " + std::to_string(f.embedTVHeight) + "px; ";
    return "<img src=\"<?php echo html_attr(thisOr(get_embed('" + provider + "', " + column(position) + ", '" +
           std::to_string(f.embedTVWidth) + "', '" + std::to_string(f.embedTVHeight) + "', '" + retrieve +
           "'), 'blank.gif')); ?>\" style=\"" + style + "\">";
}

// The parent field whose image an auto-fill field shows.
const MyField* parentImageField(const MyField& f) {
    const std::string& caption = f.ParentCaptionField.empty() ? f.ParentCaptionField2 : f.ParentCaptionField;
    return getFieldByName(projectOf(f), f.ParentTable, caption);
}

// What the cell of field `f` at `position` holds, by the first rule the field meets.
std::string cellContent(const MyTable& table, const MyField& f, int position) {
    const std::string lightbox = table.name + "-" + f.name;
    const bool tvImage = isTableViewImage(f);
    if (f.lookup_can_be_image()) {
        const MyField* image = parentImageField(f);
        if (image && image->pTableImage) return imageContent(*image, position, f.ParentTable, lightbox);
        return plain(position);  // the parent's image is not shown in table views: its name as text
    }
    if ((isTextType(f) || !f.ParentTable.empty()) && f.pLinkBehavior == kWebLink && !tvImage) return webLink(table, f, position);
    if (f.pLinkBehavior == kPlainText && !tvImage) return plain(position);
    if (f.pTableImage) return imageContent(f, position, table.name, lightbox);
    if (f.pLinkBehavior == kEmailLink && isTextType(f)) return emailLink(table, f, position);
    if (f.pTextarea) return plain(position);
    if (f.embed == "youtube" && isTextType(f)) return embedThumbnail(f, position, "video", "thumbnail_url");
    if (f.embed.rfind("googlemap", 0) == 0 && isTextType(f))
        return embedThumbnail(f, position, "googlemap",
                              f.embed.find("pinpoint") != std::string::npos ? "thumbnail-pinpoint" : "thumbnail");
    return plain(position);
}

}  // namespace

std::string childPanelCells(MyTable& table) {
    std::string cells;
    int position = 0;
    for (MyField& f : table.Fields) {
        if (!f.pHidden) {
            const std::string names =
                "<?php echo $parameters['ChildTable']; ?>-<?php echo $config['display-field-names'][" + std::to_string(position) + "]; ?>";
            cells += "\t\t\t\t\t\t<td class=\"" + names + " " + alignmentClasses(f, false) + "\" id=\"" + names +
                     "-<?php echo html_attr(" + kRecordKey + "); ?>\">" + cellContent(table, f, position) + "</td>\n";
        }
        ++position;
        pumpEvents();
    }
    return cells;
}

std::string childPanelTemplateText(MyTable& table, bool printable) {
    const std::string& T = table.name;
    auto piece = [&](ChildrenText name) { return printable ? std::string() : fillSlots(fixedText(name, TextForm::Lines), {{"TABLE", T}}); };
    return fillSlots(fixedText(ChildrenText("children.php"), TextForm::Lines),
                     {{"TABLE", T},
                      {"OPERATION", printable ? "get-records-printable" : "get-records"},
                      {"SCREEN_VERBS", piece("screen-verbs.php")},
                      {"PANEL_TOP", printable ? fixedText(ChildrenText("printable-top.php"), TextForm::Lines) : piece("screen-top.php")},
                      {"OPEN_HEAD", printable ? std::string() : fixedText(ChildrenText("open-head.php"), TextForm::Lines)},
                      {"OPEN_CELL", piece("open-cell.php")},
                      {"OPEN_COLUMN", printable ? "" : " + (!empty($config['open-detail-view-on-click']) ? 1 : 0)"},
                      {"CELLS", childPanelCells(table)}});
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
            ctx.save("templates/" + file, childPanelTemplateText(t, printable), {.logging = Logging::CurrentEntry});
        });
}

}  // namespace dravona
