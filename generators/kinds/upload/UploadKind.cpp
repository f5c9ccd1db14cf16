// The upload field and the image field. What they show, read and check is written here from the
// templates of text/: the detail view's upload box and image (dv), the form's input slots and an
// image's values (form), the request's reading of the file (request), the printable view's image
// (print), the child panels' cells (children), an auto-fill field's image of its parent (autofill),
// the copy and deletion of a record's file (records), the browser's check of a chosen file (client).
#include "generators/kinds/upload/UploadKind.h"

#include <algorithm>
#include <vector>

#include "base/Escape.h"
#include "base/TextEscaping.h"
#include "generators/PhpWords.h"
#include "generators/TextSlots.h"
#include "generators/kinds/DvControls.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

using DvText = TextName<"generators/kinds/upload/text/dv/">;
using FormText = TextName<"generators/kinds/upload/text/form/">;
using RequestText = TextName<"generators/kinds/upload/text/request/", ".php">;
using ChildText = TextName<"generators/kinds/upload/text/children/", ".php">;
using PrintText = TextName<"generators/kinds/upload/text/print/", ".html">;
using AutoFillText = TextName<"generators/kinds/upload/text/autofill/", ".php">;
using RecordsText = TextName<"generators/kinds/upload/text/records/", ".php">;
using ClientText = TextName<"generators/kinds/upload/text/client/", ".js">;

const std::string& tableOf(const MyField& f) {
    static const std::string none;
    return f.Owner ? ident(f.Owner->name) : none;
}

// Whether the field's files have thumbnails beside them.
std::string thumbnails(const MyField& f) { return phpBool(f.pTableImage || f.pDetailImage); }

// The characters a stored name may take: the length of a text column, 0 (no limit) for the others.
std::string nameLimit(const MyField& f) {
    return (f.pDataType == dtChar || f.pDataType == dtVarChar) ? std::to_string(std::max(f.pLength, 0)) : "0";
}

// The web or e-mail link of a stored name: shown as its link, read-only as text with the link's icon.
std::string_view linkScript(const MyField& f) {
    if (f.pLinkBehavior == 2) return "LINK_WEB";
    if (f.pLinkBehavior == 3) return "LINK_MAIL";
    return "TEXT";
}

// Whether the upload box of field `f` carries the box that removes its file (the REMOVEFILE slot of
// the template, which the form fills): a field that may be left empty.
bool offersFileRemoval(const MyField& f) { return !f.is_required(false); }

// The image of the detail view: the full image, or its thumbnail (zoomed to the full one on a click).
std::string dvImage(const MyField& field) {
    const std::string& T = tableOf(field);
    const std::string& F = ident(field.name);
    const bool sized = field.thumbDVWidth > 0 || field.thumbDVHeight > 0;
    if (!field.thumbDVZoom && (field.thumbDVFullsize || !sized)) return filledInline(DvText("image-full.html"), {{"FIELD", F}});
    const std::string thumbnail = filledInline(DvText("thumbnail-address.html"), {{"FIELD", F}, {"TABLE", T}});
    if (field.thumbDVZoom) return filledInline(DvText("image-zoom.html"), {{"FIELD", F}, {"TABLE", T}, {"THUMBNAIL", thumbnail}});
    return filledInline(DvText("image-thumbnail.html"), {{"FIELD", F}, {"THUMBNAIL", thumbnail}});
}

// The detail view's control or display in its column.
FieldKind::DvControl dvColumn(std::string markup) { return {std::move(markup), "col-lg-9"}; }

// The read-only display of the detail view: the image.
FieldKind::DvControl dvImageDisplay(const MyField& f) {
    return dvColumn(filledInline(DvText("read-only.html"), {{"FIELD", ident(f.name)}, {"CONTENT", dvImage(f)}}));
}

// The box of the detail view that shows the stored file (`media`) beside the controls that change it.
// The script that disables the links of an empty box reads the field's value from the box's
// attribute (filled attribute-escaped), so no record value is written into the script itself.
FieldKind::DvControl uploadBox(const MyField& field, const std::string& media) {
    const std::string& F = ident(field.name);
    return dvColumn(filledInline(DvText("upload-box.html"),
                        {{"FIELD", F},
                         {"MEDIA", media},
                         {"REMOVE_FILE", offersFileRemoval(field) ? filledLines(DvText("upload-remove.html"), {{"FIELD", F}}) : std::string()},
                         {"DISABLE_EMPTY_LINKS", filledInline(DvText("disable-empty-links.js"), {{"FIELD", F}, {"TABLE", tableOf(field)}})}}));
}

// The form's input slots: the file input of a field that takes uploads (written into the page as
// one PHP literal, whatever the file types hold), and the box that removes the stored file.
std::string inputSlots(const MyField& f, bool upload) {
    TemplateValues values{{"FIELD", ident(f.name)}};
    values.when("UPLOAD", upload).when("REMOVE_FILE", offersFileRemoval(f));
    if (upload) {
        const std::string accept = f.is_image() ? "capture=camera,image/*" : "." + replaceAll(f.pUploadFileTypes, "|", ",.");
        const std::string input = filledInline(FormText("upload-input.html"),
                                               {{"FIELD", ident(f.name)},
                                                {"FILE_TYPES_ATTRIBUTE", htmlAttribute(f.pUploadFileTypes)},
                                                {"MAX_SIZE", std::to_string(f.pMaxUploadSize)},
                                                {"ACCEPT_ATTRIBUTE", htmlAttribute(accept)}});
        values.set("INPUT_LITERAL", phpSingleQuoted(input));
    }
    return fillTemplate(fixedText(FormText("input-slots.php"), TextForm::PhpBody), values);
}

// A record without a file shows the blank image.
std::string imageRecordPreparation(const MyField& f) {
    return filledLines(FormText("image-record.php"), {{"FIELD", ident(f.name)}}, TextForm::PhpBody);
}

std::string imageNewValue(const MyField& f) {
    return filledLines(FormText("image-new-value.php"), {{"FIELD", ident(f.name)}}, TextForm::PhpBody);
}

// The printable detail view's image, none for a field that shows its web link there.
std::optional<std::string> printImage(const MyField& f) {
    const std::string& T = tableOf(f);
    const std::string& F = ident(f.name);
    // an image without options of its own that links to the web shows that link
    const bool withOptions = f.thumbDVZoom || f.thumbDVFullsize || f.thumbDVHeight > 0 || f.thumbDVWidth > 0;
    if (f.pLinkBehavior == 2 && f.pDataType >= dtChar && !withOptions) return std::nullopt;
    // the full image and the zoomable one stand on lines of their own
    if (f.thumbDVFullsize) return filledInline(PrintText("image-full"), {{"FIELD", F}});
    // a click switches between the thumbnail and the full image, both read from the image's
    // attributes; without a file the full path is the bare upload folder and the thumbnail stays
    if (f.thumbDVZoom) return filledInline(PrintText("image-zoom"), {{"FIELD", F}, {"TABLE", T}});
    return filledInline(PrintText("image"), {{"FIELD", F}, {"TABLE", T}});
}

// The limit of an upload in bytes: the field's own, or the program's setting.
long long uploadLimit(const MyField& f, const std::string& defaultFileUploadLimit) {
    if (f.pMaxUploadSize > 0) return f.pMaxUploadSize;
    return defaultUploadLimitBytes(defaultFileUploadLimit);
}

// The longest extension that field `f` allows, the one its longest stored names end in.
std::string longestExtension(const MyField& f) {
    std::string longest;
    std::size_t start = 0;
    while (start <= f.pUploadFileTypes.size()) {
        std::size_t bar = f.pUploadFileTypes.find('|', start);
        if (bar == std::string::npos) bar = f.pUploadFileTypes.size();
        const std::string type = trimWhitespace(f.pUploadFileTypes.substr(start, bar - start));
        if (type.size() > longest.size()) longest = type;
        start = bar + 1;
    }
    return longest;
}

// A file the member uploads (an image when the detail view shows it as one).
class UploadKind : public FieldKind {
public:
    std::string_view name() const override { return "upload"; }
    std::optional<std::string> requestEntry(const MyField& f, bool update, const std::string& defaultUploadLimit) const override {
        if (columnReading(f, update)) return FieldKind::requestEntry(f, update, defaultUploadLimit);
        TemplateValues entry{{"FIELD", ident(f.name)}, {"TABLE", tableOf(f)}};
        entry.when("UPDATING", update)
            .set("MAX_SIZE", std::to_string(uploadLimit(f, defaultUploadLimit)))
            .set("TYPES", phpSingleQuoted(f.pUploadFileTypes))
            .set("NO_RENAME", phpBool(f.pNoFileRename))
            .set("DIR", phpSingleQuoted(f.pUploadDirectory))
            .set("THUMBNAILS", thumbnails(f))
            .set("NAME_LIMIT", nameLimit(f))
            // the stored name must fit the column
            .when("NAME_LENGTH", f.pDataType == dtChar || f.pDataType == dtVarChar)
            .set("LENGTH", std::to_string(f.pLength))
            .when("THUMBNAIL_TV", f.pTableImage && !f.thumbTVFullsize)
            .when("THUMBNAIL_DV", f.pDetailImage && !f.thumbDVFullsize)
            .set("REMOVE_ON_REQUEST", phpBool(!f.is_required(false)));
        return fillTemplate(fixedText(RequestText("reading"), TextForm::PhpBody), entry);
    }
    // An uploaded file is stored under a name of 16 random characters, a dot and its extension (and
    // as much of the sent name as fits): a text column shorter than that takes no file. An image's
    // own rule names the one length it needs.
    std::vector<std::string> columnErrors(const MyField& f, const std::string& qualifiedName) const override {
        if ((f.pDataType != dtChar && f.pDataType != dtVarChar) || ((f.pTableImage || f.pDetailImage) && f.ParentTable.empty())) return {};
        const std::size_t needed = storedNameLength(f);
        if (needed == 0 || static_cast<std::size_t>(std::max(f.pLength, 0)) >= needed) return {};
        return {"The upload field '" + qualifiedName + "' is too short for the names its files are stored under: a ." + longestExtension(f) +
                    " file takes " + std::to_string(needed) + " characters (16 random characters, a dot and the extension).",
                "Please set the length of this field to " + std::to_string(needed) + " or higher."};
    }
    std::string fileFolder(const MyField& f) const override { return "getUploadDir(" + phpSingleQuoted(f.pUploadDirectory) + ")"; }
    // a copy of a record gets a file of its own
    bool copiedWithRecord(const MyField& f) const override { return columnReading(f, false).has_value(); }
    // a copied child gets a file of its own: through the child's insert, or copied here
    std::string childCopyLines(const MyField& f, bool throughInsert) const override {
        if (throughInsert) return filledLines(RecordsText("child-copy-form"), {{"FIELD", ident(f.name)}}, TextForm::PhpBody);
        return filledLines(RecordsText("child-copy"),
                           {{"FIELD", ident(f.name)},
                            {"DIR", phpSingleQuoted(f.pUploadDirectory)},
                            {"THUMBNAILS", thumbnails(f)},
                            {"NAME_LIMIT", nameLimit(f)}},
                           TextForm::PhpBody);
    }
    // the file is let go with its record: it goes, or stays on the server, as its field says
    // (UploadedFile::letGo(), which every writer of a record asks)
    std::string afterDeleteLines(const MyField& f) const override {
        return filledLines(RecordsText("after-delete"), {{"TABLE", tableOf(f)}, {"FIELD", ident(f.name)}}, TextForm::PhpBody);
    }

    std::string_view formReadOnlyScript(const MyField& f) const override { return linkScript(f); }
    std::string formInputSlots(const MyField& f) const override { return inputSlots(f, true); }
    std::string formRecordPreparation(const MyField& f) const override {
        return f.pDetailImage ? imageRecordPreparation(f) : std::string();
    }
    std::optional<std::string> formNewSlots(const MyField& f) const override {
        if (!f.pDetailImage) return std::nullopt;
        return imageNewValue(f);
    }
    // a new record has no file to link to: the member edits the link's text
    std::string formNewRecordScript(const MyField& f) const override {
        if (f.pHideInDetailView || f.pLinkBehavior < 2) return "";
        TemplateValues values{{"FIELD", ident(f.name)}};
        values.when("EDIT", !f.pReadOnly);
        return fillTemplate(fixedText(FormText("new-record-script.php"), TextForm::PhpBody), values);
    }

    std::optional<DvControl> dvInput(const MyField& f, const DvControlParts&) const override {
        return uploadBox(f, f.pDetailImage ? dvImage(f) : dvLink(f));
    }
    std::optional<DvControl> dvReadOnly(const MyField& f) const override {
        if (f.pDetailImage) return dvImageDisplay(f);
        return std::nullopt;  // the stored name as a link
    }
    std::optional<std::string> dvPrintValue(const MyField& f) const override {
        if (!f.pDetailImage) return std::nullopt;
        return printImage(f);
    }
    DvReadOnlyDisplay dvReadOnlyDisplay(const MyField&) const override { return DvReadOnlyDisplay::Link; }
    bool dvLabelFor(const MyField&) const override { return false; }

    // the type and size of each chosen file: one by one, or as a list from four fields on
    std::string clientTableCheck(const MyTable& t) const override {
        std::vector<const MyField*> uploads;
        for (const MyField& f : t.Fields)
            if (&fieldKind(f) == this && !f.pReadOnly && !f.pHideInDetailView) uploads.push_back(&f);
        std::string block;
        if (uploads.size() >= 4) {
            std::string fields;
            for (const MyField* f : uploads)
                fields += "\t\t[" + jsString(f->name) + ", " + jsString(f->pUploadFileTypes) + ", " + std::to_string(f->pMaxUploadSize) + "],\n";
            block = fillSlots(fixedText(ClientText("uploads-list")), {{"FIELDS", fields}});
        } else if (!uploads.empty()) {
            block = "\t// check file uploads (file type and size)\n";
            for (const MyField* f : uploads)
                block += fillSlots(fixedText(ClientText("upload-one")), {{"FIELD", jsString(f->name)},
                                                                        {"TYPES", jsString(f->pUploadFileTypes)},
                                                                        {"MAX_SIZE", std::to_string(f->pMaxUploadSize)}});
            block += "\n";
        }
        return block;
    }

    // the client script's check of a chosen file and preview of a chosen image, started as a file
    // is chosen or dropped on the field, and the required check of an upload
    std::string sharedPiece(SharedPlace place, const MyDB&) const override {
        switch (place) {
            case SharedPlace::ClientInputChecks:
                return fixedText(ClientText("check-file-upload")) + fixedText(ClientText("preview-uploaded-image"));
            case SharedPlace::ClientFocusErrorAsText: return fixedText(ClientText("focus-error-as-text"), TextForm::Lines);
            case SharedPlace::ClientValueEmptyCheck: return fixedText(ClientText("empty-check"), TextForm::Lines);
            case SharedPlace::ClientInputFocusCandidate: return fixedText(ClientText("input-focus-candidate"), TextForm::Lines);
            case SharedPlace::ClientStartUpInputs: return fixedText(ClientText("start-up-inputs"), TextForm::Lines);
            case SharedPlace::ClientStartUpControls: return fixedText(ClientText("start-up-drops"), TextForm::Lines);
            default: return "";
        }
    }

    std::string_view requiredCheck(const MyField& f) const override {
        if (std::string_view column = columnRequiredCheck(f); column != "text") return column;
        const bool image = f.thumbDVFullsize || f.thumbDVZoom || (f.thumbDVHeight > 0 && f.thumbDVWidth > 0);
        return image ? "image" : "file";
    }

private:
    // The stored file as its link; a web link shown as an icon gets the upload box's large icon.
    static std::string dvLink(const MyField& f) {
        if (!f.Owner) return "";
        if (f.pLinkBehavior == 2 && f.pLinkDisplay == 1 && !f.pReadOnly)
            return GetDVLinkHTML(*f.Owner, f, filledInline(DvText("link-icon-upload.html"), {{"FIELD", ident(f.name)}, {"GLYPH", f.glyphicon()}}));
        return GetDVLinkHTML(*f.Owner, f);
    }
};

// An image whose file name is stored without an upload of its own.
class ImageKind : public FieldKind {
public:
    std::string_view name() const override { return "image"; }
    // nobody types its name
    std::optional<std::string_view> requestReading(const MyField& f, bool update) const override {
        if (auto reading = columnReading(f, update)) return reading;
        return std::nullopt;
    }
    std::string_view formReadOnlyScript(const MyField& f) const override { return linkScript(f); }
    std::string formInputSlots(const MyField& f) const override { return inputSlots(f, false); }
    std::string formRecordPreparation(const MyField& f) const override { return imageRecordPreparation(f); }
    std::optional<std::string> formNewSlots(const MyField& f) const override { return imageNewValue(f); }
    std::optional<DvControl> dvInput(const MyField& f, const DvControlParts&) const override { return uploadBox(f, dvImage(f)); }
    std::optional<DvControl> dvReadOnly(const MyField& f) const override { return dvImageDisplay(f); }
    std::optional<std::string> dvPrintValue(const MyField& f) const override { return printImage(f); }
};

const UploadKind kUpload;
const ImageKind kImage;

}  // namespace

const FieldKind& uploadKind() { return kUpload; }
const FieldKind& imageKind() { return kImage; }

namespace {

// The image of image field `image` shown in column `position` of a child panel, as the table views
// show it: its thumbnail (drawn from table `thumbTable`), the full image, or the thumbnail that zooms
// to it in the lightbox group `lightbox`. The stored name in an address is URL-encoded; the upload
// folder, which the application sets, starts the address as it stands.
std::string childImage(const MyField& image, int position, const std::string& thumbTable, const std::string& lightbox) {
    const std::string at = std::to_string(position), folder = phpSingleQuoted(image.pUploadDirectory);
    if (image.thumbTVFullsize) return filledInline(ChildText("image-full"), {{"FOLDER", folder}, {"POSITION", at}});
    const std::string thumbnail = filledInline(ChildText("thumbnail"), {{"POSITION", at}, {"TABLE", ident(thumbTable)}, {"FIELD", ident(image.name)}});
    if (image.thumbTVZoom)
        return filledInline(ChildText("image-zoom"), {{"FOLDER", folder}, {"POSITION", at}, {"LIGHTBOX", lightbox}, {"THUMBNAIL", thumbnail}});
    return thumbnail;
}

// Whether the table view shows field `f` as an image with a size of its own (full size, zoomed, or a
// thumbnail of a given size), rather than by the link behaviour of its stored name.
bool sizedTableImage(const MyField& f) {
    return f.pTableImage && (f.thumbTVFullsize || f.thumbTVZoom || f.thumbTVHeight > 0 || f.thumbTVWidth > 0);
}

}  // namespace

std::optional<std::string> childImageCell(const MyTable& table, const MyField& f, int position) {
    const std::string lightbox = ident(table.name) + "-" + ident(f.name);
    // an auto-fill field that shows its parent's image field
    if (f.lookup_can_be_image()) {
        const std::string& caption = f.ParentCaptionField.empty() ? f.ParentCaptionField2 : f.ParentCaptionField;
        const MyField* image = getFieldByName(projectOf(f), f.ParentTable, caption);
        if (image && image->pTableImage) return childImage(*image, position, f.ParentTable, lightbox);
        return filledInline(ChildText("name-as-text"), {{"POSITION", std::to_string(position)}});
    }
    if (!f.pTableImage || showsFileLink(f)) return std::nullopt;
    // an image without a size of its own shows its web link or its plain text instead
    constexpr int kPlainText = 1, kWebLink = 2;
    const bool linked = (f.pLinkBehavior == kWebLink && (f.pDataType >= dtChar || !f.ParentTable.empty())) || f.pLinkBehavior == kPlainText;
    if (linked && !sizedTableImage(f)) return std::nullopt;
    return childImage(f, position, table.name, lightbox);
}

std::size_t storedNameLength(const MyField& f) {
    if (!f.pAllowImageUpload) return 0;
    const std::size_t extension = longestExtension(f).size();
    return extension > 0 ? 17 + extension : 0;
}

std::string uploadFilesInfo(const MyField& f) {
    return "['dir' => " + phpSingleQuoted(f.pUploadDirectory) + ", 'thumbnails' => " + thumbnails(f) + ", 'deleteFiles' => " + phpBool(f.pDeleteFiles) + "]";
}

bool showsFileLink(const MyField& f) {
    // an auto-fill field that shows its parent's image draws that image instead; a lookup whose
    // link is a web link (as files of old versions give) links through link.php, which sends the file
    return !f.ParentTable.empty() && f.pTableLink && !f.lookup_can_be_image() && f.pLinkBehavior != 2;
}

std::string childFileLinkCell(int position) { return filledInline(ChildText("file-link"), {{"POSITION", std::to_string(position)}}); }

std::string autoFillImage(const MyTable& t, const MyField& g, const MyField& image, const std::string& file, bool zoomPlaceholderIsPhoto) {
    const std::string& P = ident(g.ParentTable);
    const std::string full = filledInline(AutoFillText("image-url"), {{"DIR", phpSingleQuoted(image.pUploadDirectory)}, {"FILE", file}});
    const std::string thumb = filledInline(AutoFillText("image-thumb"), {{"FILE", file}, {"PARENT", P}, {"FIELD", ident(image.name)}});
    const std::string photo = filledInline(AutoFillText("image-photo"), {});
    if (image.thumbDVFullsize)
        return filledInline(AutoFillText("image-full"), {{"FILE", file}, {"URL", full}, {"PLACEHOLDER", photo}});
    if (image.thumbDVZoom)
        return filledInline(AutoFillText("image-zoom"),
                            {{"FILE", file},
                             {"URL", full},
                             {"TABLE", ident(t.name)},
                             {"THUMB", thumb},
                             {"PLACEHOLDER", zoomPlaceholderIsPhoto
                                                 ? photo
                                                 : filledInline(AutoFillText("image-none"), {{"PARENT", P}, {"FIELD", ident(image.name)}})}});
    return thumb;
}

}  // namespace dravona
