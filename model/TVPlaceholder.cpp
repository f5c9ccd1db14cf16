// The table-view template text of a field.
#include "model/Generals.h"
#include "model/ModelText.h"

namespace dravona {

using namespace modeltext;

// The first rule that fits decides: a looked-up image, a web link, the bare value, the field's own
// image, an e-mail link, an embedded preview, and last the value itself. Moving a rule changes
// which one wins for a field that fits several. A setting that names a missing field gives an
// empty string.
std::string MyField::TVPlaceholder(bool selectedRecord) const {
    const std::string N = name;
    const std::string T = Owner ? Owner->name : std::string();
    MyField* pk = Owner ? Owner->getPK() : nullptr;
    const std::string K = pk ? pk->name : std::string();
    const std::string value = "<%%VALUE(" + N + ")%%>";
    // a stored file name in an address: its bytes escaped, as the browser sends them back unchanged
    // (left raw, a name beyond ASCII in a page that is not UTF-8 would be sent as other bytes)
    const std::string address = "<%%URLVALUE(" + N + ")%%>";

    // These markers enclose what selects the record when clicked. They are left out for the
    // selected record and for fields with link behaviour 1.
    std::string S = "<%%SELECT%%>", E = "<%%ENDSELECT%%>";
    if (selectedRecord || pLinkBehavior == 1) S = E = "";

    const bool textType = pDataType >= 14;
    const bool thumbSettings = thumbTVZoom || thumbTVFullsize || thumbTVWidth > 0 || thumbTVHeight > 0;
    // An image with any thumbnail setting passes over the web link and bare value rules and is
    // shown as an image.
    const bool tvImageWithThumb = pTableImage && thumbSettings;

    auto otherField = [&]() -> MyField* {
        if (pLinkDisplayField.empty() || !Owner) return nullptr;
        return Owner->fieldByName(pLinkDisplayField, true);
    };

    // An auto-fill field that copies its parent's image.
    if (lookup_can_be_image()) {
        MyTable* pt = projectOf(*this).tableByName(ParentTable, true);
        // The second caption column is used only when the first is empty, not when the first names
        // a field that does not exist.
        MyField* img = pt ? pt->fieldByName(!ParentCaptionField.empty() ? ParentCaptionField : ParentCaptionField2, true) : nullptr;
        if (!img) return "";
        const std::string I = img->name;
        // The image field's own link behaviour also counts, even if this field would keep the
        // markers.
        if (img->pLinkBehavior == 1) S = E = "";
        // The file name is this field's value, but the table and field sent with it are the
        // parent's, whose thumbnail settings were made for that image.
        const std::string thumb = "<img src=\"thumbnail.php?i=" + address + "&t=" + ParentTable + "&f=" + I +
                                  "&v=tv\" class=\"img-thumbnail\">";
        if (img->thumbTVFullsize && img->pTableImage)
            return S + "<img src=\"<%%BASE_UPLOAD_PATH%%>" + address + "\" class=\"img-responsive img-thumbnail\">" + E;
        // The lightbox link takes the click itself, so the select markers are not put around it.
        if (img->pTableImage && img->thumbTVZoom)
            return "<a href=\"<%%BASE_UPLOAD_PATH%%>" + address + "\" data-lightbox=\"" + T + "-" + N + "\">" + thumb + "</a>";
        if (img->pTableImage) return S + thumb + E;
        return "";
    }

    // Web link.
    if (pLinkBehavior == 2 && (!ParentTable.empty() || textType) && !tvImageWithThumb) {
        // The address is not written into the page: link.php gets the table, the field and the
        // primary key value of the record.
        const std::string a = "<a href=\"link.php?t=" + T + "&f=" + N + "&i=<%%URLVALUE(" + K + ")%%>\" target=\"_blank\"";
        switch (pLinkDisplay) {
            case 0: return a + ">" + value + "</a>";
            case 1:
                return a + " title=\"" + value + "\" class=\"btn btn-default\"><i class=\"glyphicon glyphicon-lg glyphicon-" +
                       glyphicon() + " text-info\"></i></a>";
            case 2:
                if (MyField* d = otherField()) return a + "><%%VALUE(" + d->name + ")%%></a>";
                return "";
            default: return "";
        }
    }

    // An image field with link behaviour 1 and no thumbnail settings ends here too, as its bare
    // value.
    if (!tvImageWithThumb && pLinkBehavior == 1) return value;

    const std::string ownThumb = "<img src=\"thumbnail.php?i=" + address + "&t=" + T + "&f=" + N + "&v=tv\" class=\"img-thumbnail\">";
    // Full size is tested before zoom, so a field with both set shows the full image without a
    // lightbox.
    if (thumbTVFullsize && pTableImage)
        return S + "<img src=\"<%%BASE_UPLOAD_PATH%%>" + address + "\" class=\"img-responsive img-thumbnail\">" + E;
    if (pTableImage && thumbTVZoom)
        return "<a href=\"<%%BASE_UPLOAD_PATH%%>" + address + "\" data-lightbox=\"" + T + "-" + N + "\">" + ownThumb + "</a>";
    if (pTableImage) return S + ownThumb + E;

    if (textType && pLinkBehavior == 3) {
        const std::string a = "<a href=\"mailto:" + value + "\"";
        switch (pLinkDisplay) {
            case 0: return a + ">" + value + "</a>";
            case 1:
                return a + " title=\"" + value +
                       "\" class=\"btn btn-default\"><i class=\"glyphicon glyphicon-envelope text-info\"></i></a>";
            case 2:
                if (MyField* d = otherField()) return a + "><%%VALUE(" + d->name + ")%%></a>";
                return "";
            default: return "";
        }
    }
    // Only sizes above 0 are written: width 120 and height 0 give just "max-width: 120px; ".
    std::string Y = "style=\"";
    if (embedTVWidth > 0) Y += "max-width: " + std::to_string(embedTVWidth) + "px; ";
    if (embedTVHeight > 0) Y += "max-height: " + std::to_string(embedTVHeight) + "px; ";
    Y += "\" ";
    if (textType && embed == "youtube") return S + "<img src=\"<%%YOUTUBETHUMB(" + N + ")%%>\" " + Y + ">" + E;
    if (textType && startsWith(embed, "googlemap")) {
        // The exact name "googlemap" gets the first marker; any longer name that starts with it
        // gets the second.
        const std::string M = embed == "googlemap" ? "GOOGLEMAPTHUMB" : "GOOGLEMAPTHUMBPINPOINT";
        return S + "<img src=\"<%%" + M + "(" + N + ")%%>\" " + Y + ">" + E;
    }
    return S + value + E;
}

}  // namespace dravona
