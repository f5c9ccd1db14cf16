#include "generators/client/ClientPieces.h"

#include "model/Generals.h"
#include "model/MyDB.h"
#include "generators/TextSlots.h"
#include "base/TextEscaping.h"

namespace dravona {

namespace {

std::string piece(PieceText file) { return fixedText(file); }

// A format text as a single-quoted script string.
std::string jsQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\'': out += "\\'"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '<': out += "\\u003C"; break;
            default: out += c;
        }
    }
    return out + "'";
}

}  // namespace

std::string JsInitialsAndFixes() { return piece("initials-and-fixes.js"); }
std::string JsAjaxCache() { return piece("ajax-cache.js"); }
std::string JsMobileDevice() { return piece("mobile-device.js"); }
std::string JsCurrentTableName() { return piece("current-table-name.js"); }
std::string JsDisplayedChildTableNames() { return piece("displayed-child-table-names.js"); }
std::string JsRepeatUntil() { return piece("repeat-until.js"); }
std::string JsOnce() { return piece("once.js"); }
std::string JsUnixTimestamp() { return piece("unix-timestamp.js"); }
std::string JsNewRecord() { return piece("new-record.js"); }
std::string JsCopyToClipboard() { return piece("copy-to-clipboard.js"); }
std::string JsHtmlEntitiesToText() { return piece("html-entities-to-text.js"); }
std::string JsLocaleFormat() { return piece("locale-format.js"); }
std::string JsSelectedID() { return piece("selected-id.js"); }
std::string JsLocalStorage() { return piece("local-storage.js"); }
std::string JsIsEmbedded() { return piece("is-embedded.js"); }
std::string JsSanitizeString() { return piece("sanitize-string.js"); }
std::string JsModalPlugin() { return piece("modal-plugin.js"); }

std::string JsDatetimeFormat() {
    std::string text = piece("datetime-format.js");
    text = replaceAll(text, "{{DATE_FORMAT}}", jsQuoted(phpDateTimeFormat("moment", "d")));
    return replaceAll(text, "{{TIME_FORMAT}}", jsQuoted(phpDateTimeFormat("moment", "t")));
}

std::string JsFilterURIComponents() { return piece("filter-uri-components.js"); }
std::string JsLookupText() { return piece("lookup-text.js"); }
std::string JsCalculatedFields() { return piece("calculated-fields.js"); }
std::string JsCheckFileUpload() { return piece("check-file-upload.js"); }
std::string JsPreviewUploadedImage() { return piece("preview-uploaded-image.js"); }
std::string JsValidation() { return piece("validation.js"); }
std::string JsHandleClearingDates() { return piece("handle-clearing-dates.js"); }
std::string JsUpdateChildrenCount() { return piece("update-children-count.js"); }
std::string JsHandleSubmitRecord() { return piece("handle-submit-record.js"); }
std::string JsHandleDVFormChange() { return piece("handle-dv-form-change.js"); }
std::string JsCheckUnique() { return piece("check-unique.js"); }
std::string JsAddTimeFieldQuickActions() { return piece("add-time-field-quick-actions.js"); }
std::string JsSavedFilters() { return piece("saved-filters.js"); }

std::string JsDVFormHelpers() {
    // The drop-down of a date field that may take the first focus besides the year, by the
    // project's date order: the day for day-month-year, the month for month-day-year.
    std::string dateDropDown;
    if (db->DateFormat == 2) dateDropDown = "\t\t'select[id=' + q(fn + '-dd') + ']',\n";
    else if (db->DateFormat == 3) dateDropDown = "\t\t'select[id=' + q(fn + '-mm') + ']',\n";
    return fillSlots(piece("dv-form-helpers.js"), {{"DATE_DROPDOWN_CANDIDATE", dateDropDown}});
}

const std::vector<ClientPiece>& commonJsEarlyPieces() {
    static const std::vector<ClientPiece> pieces = {
        {"JsInitialsAndFixes", JsInitialsAndFixes},
        {"JsAjaxCache", JsAjaxCache},
    };
    return pieces;
}

const std::vector<ClientPiece>& commonJsLaterPieces() {
    static const std::vector<ClientPiece> pieces = {
        {"JsModalPlugin", JsModalPlugin},
        {"JsMobileDevice", JsMobileDevice},
        {"JsDatetimeFormat", JsDatetimeFormat},
        {"JsHideViewParentLinks", nullptr},
        {"JsFilterURIComponents", JsFilterURIComponents},
        {"JsLookupText", JsLookupText},
        {"JsCurrentTableName", JsCurrentTableName},
        {"JsDisplayedChildTableNames", JsDisplayedChildTableNames},
        {"JsCalculatedFields", JsCalculatedFields},
        {"JsCheckFileUpload", JsCheckFileUpload},
        {"JsPreviewUploadedImage", JsPreviewUploadedImage},
        {"JsRepeatUntil", JsRepeatUntil},
        {"JsOnce", JsOnce},
        {"JsUnixTimestamp", JsUnixTimestamp},
        {"JsDVFormHelpers", JsDVFormHelpers},
        {"JsScrollTo", nullptr},
        {"JsScrollToDOMElement", nullptr},
        {"JsValidation", JsValidation},
        {"JsNewRecord", JsNewRecord},
        {"JsHandleKeyboardShortcuts", nullptr},
        {"JsShowKeyboardShortcuts", nullptr},
        {"JsHandleClearingDates", JsHandleClearingDates},
        {"JsApplyNiceditBgColors", nullptr},
        {"JsAddToProfileMenu", nullptr},
        {"JsCreateCSSClass", nullptr},
        {"JsUpdateChildrenCount", JsUpdateChildrenCount},
        {"JsCopyToClipboard", JsCopyToClipboard},
        {"JsHtmlEntitiesToText", JsHtmlEntitiesToText},
        {"JsLocaleFormat", JsLocaleFormat},
        {"JsDVLayouts", nullptr},
        {"JsPreparePagesMenu", nullptr},
        {"JsRecordsPerPage", nullptr},
        {"JsHandleSubmitRecord", JsHandleSubmitRecord},
        {"JsHandleDVFormChange", JsHandleDVFormChange},
        {"JsSelectedID", JsSelectedID},
        {"JsCheckUnique", JsCheckUnique},
        {"JsAddTimeFieldQuickActions", JsAddTimeFieldQuickActions},
        {"JsHandleLightbox", nullptr},
        {"JsEnhanceNavbarToggle", nullptr},
        {"JsFixDVActionButtonsToBottom", nullptr},
        {"JsPromoteTableTitle", nullptr},
        {"JsEnhanceMobileUX", nullptr},
        {"JsNoDVPanel", nullptr},
        {"JsControlBackButtonBehavior", nullptr},
        {"JsDarkThemes", nullptr},
        {"JsLocalStorage", JsLocalStorage},
        {"JsConfirmBeforeClosingModal", nullptr},
        {"JsIsEmbedded", JsIsEmbedded},
        {"JsSavedFilters", JsSavedFilters},
        {"JsSanitizeString", JsSanitizeString},
        {"JsHandleToggleDV", nullptr},
    };
    return pieces;
}

}  // namespace dravona
