#include "generators/client/ClientPieces.h"

#include "base/Escape.h"
#include "model/Generals.h"
#include "generators/TextSlots.h"
#include "base/TextEscaping.h"

namespace dravona {

namespace {

std::string piece(PieceText file) { return fixedText(file); }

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
    text = replaceAll(text, "{{DATE_FORMAT}}", jsString(phpDateTimeFormat("moment", "d")));
    return replaceAll(text, "{{TIME_FORMAT}}", jsString(phpDateTimeFormat("moment", "t")));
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
        {"JsFilterURIComponents", nullptr},
        {"JsLookupText", nullptr},
        {"JsCurrentTableName", JsCurrentTableName},
        {"JsDisplayedChildTableNames", JsDisplayedChildTableNames},
        {"JsCalculatedFields", nullptr},
        {"JsCheckFileUpload", nullptr},
        {"JsPreviewUploadedImage", nullptr},
        {"JsRepeatUntil", JsRepeatUntil},
        {"JsOnce", JsOnce},
        {"JsUnixTimestamp", JsUnixTimestamp},
        {"JsDVFormHelpers", nullptr},
        {"JsScrollTo", nullptr},
        {"JsScrollToDOMElement", nullptr},
        {"JsValidation", nullptr},
        {"JsNewRecord", JsNewRecord},
        {"JsHandleKeyboardShortcuts", nullptr},
        {"JsShowKeyboardShortcuts", nullptr},
        {"JsHandleClearingDates", nullptr},
        {"JsApplyNiceditBgColors", nullptr},
        {"JsAddToProfileMenu", nullptr},
        {"JsCreateCSSClass", nullptr},
        {"JsUpdateChildrenCount", nullptr},
        {"JsCopyToClipboard", JsCopyToClipboard},
        {"JsHtmlEntitiesToText", JsHtmlEntitiesToText},
        {"JsLocaleFormat", JsLocaleFormat},
        {"JsDVLayouts", nullptr},
        {"JsPreparePagesMenu", nullptr},
        {"JsRecordsPerPage", nullptr},
        {"JsHandleSubmitRecord", nullptr},
        {"JsHandleDVFormChange", nullptr},
        {"JsSelectedID", JsSelectedID},
        {"JsCheckUnique", nullptr},
        {"JsAddTimeFieldQuickActions", nullptr},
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
        {"JsSavedFilters", nullptr},
        {"JsSanitizeString", JsSanitizeString},
        {"JsHandleToggleDV", nullptr},
    };
    return pieces;
}

}  // namespace dravona
