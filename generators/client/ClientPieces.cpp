/*
 * Supplies the text blocks of common.js and the two ordered lists that say where each block goes.
 * Most blocks are fixed texts fetched by file name; the others depend on the project and either
 * return the shared code of its field kinds as it is or fill it into named slots of a fixed text.
 * commonJsText walks the early list, writes the tables' validation functions and the fixed
 * library, then walks the later list, calling one function per entry. The functions share no
 * state, so the lists alone decide the order of the blocks.
 */
#include "generators/client/ClientPieces.h"

#include "base/Escape.h"
#include "model/Generals.h"
#include "model/MyDB.h"
#include "generators/TextSlots.h"
#include "generators/kinds/FieldKind.h"
#include "base/TextEscaping.h"

namespace dravona {

namespace {

// The PieceText type marks the name as one of the pieces, as CssText, ValidationText and
// ClientLibraryText do for other sets of fixed texts. String literals convert to it without a
// cast, so the one-line functions below need only a bare file name.
std::string piece(PieceText file) { return fixedText(file); }

}  // namespace

// The start-up's handlers and actions of the kinds of the project's fields join those of every application.
std::string JsInitialsAndFixes(const MyDB& project) {
    using Place = FieldKind::SharedPlace;
    // Each pair gives a slot of initials-and-fixes.js and the place whose code fills it. Slot
    // names are plain strings that the compiler does not check, so a slot must be renamed here and
    // in the text together.
    return fillSlots(piece("initials-and-fixes.js"), {{"KIND_START_UP_INPUTS", sharedPieces(project, Place::ClientStartUpInputs)},
                                                      {"KIND_START_UP_HANDLERS", sharedPieces(project, Place::ClientStartUpHandlers)},
                                                      {"KIND_START_UP_CONTROLS", sharedPieces(project, Place::ClientStartUpControls)},
                                                      {"KIND_START_UP_ACTIONS", sharedPieces(project, Place::ClientStartUpActions)}});
}
// A function without arguments matches ClientPieceText and stands second in its list entry; one
// that takes the project matches ClientProjectPieceText and stands third, after a nullptr. Giving
// a fixed piece a project parameter therefore means changing its entry as well.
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

// pieces of the page interface
std::string JsConfirmBeforeClosingModal() { return piece("confirm-before-closing-modal.js"); }
std::string JsPreparePagesMenu() { return piece("prepare-pages-menu.js"); }
std::string JsRecordsPerPage() { return piece("records-per-page.js"); }
std::string JsDVLayouts() { return piece("dv-layouts.js"); }
std::string JsHandleToggleDV() { return piece("handle-toggle-dv.js"); }
std::string JsNoDVPanel() { return piece("no-dv-panel.js"); }
std::string JsHideViewParentLinks() { return piece("hide-view-parent-links.js"); }
std::string JsAddToProfileMenu() { return piece("add-to-profile-menu.js"); }
std::string JsCreateCSSClass() { return piece("create-css-class.js"); }
std::string JsHandleKeyboardShortcuts() { return piece("handle-keyboard-shortcuts.js"); }
std::string JsShowKeyboardShortcuts() { return piece("show-keyboard-shortcuts.js"); }
std::string JsScrollTo() { return piece("scroll-to.js"); }
std::string JsScrollToDOMElement() { return piece("scroll-to-dom-element.js"); }
std::string JsApplyNiceditBgColors() { return piece("apply-nicedit-bg-colors.js"); }
std::string JsDarkThemes() { return piece("dark-themes.js"); }
std::string JsHandleLightbox() { return piece("handle-lightbox.js"); }
std::string JsFixDVActionButtonsToBottom() { return piece("fix-dv-action-buttons-to-bottom.js"); }
std::string JsEnhanceMobileUX() { return piece("enhance-mobile-ux.js"); }
std::string JsEnhanceNavbarToggle() { return piece("enhance-navbar-toggle.js"); }
std::string JsPromoteTableTitle() { return piece("promote-table-title.js"); }
std::string JsControlBackButtonBehavior() { return piece("control-back-button-behavior.js"); }

// The kinds' own parts of the library, for the kinds of the project's fields.
std::string JsKindHelpers(const MyDB& project) { return sharedPieces(project, FieldKind::SharedPlace::ClientHelpers); }
// Like the other three kind functions here, this has no fixed text around the kinds' code: when no
// field's kind brings any, the entry adds nothing to common.js. Script that every application
// needs belongs in a fixed piece instead.
std::string JsKindInputChecks(const MyDB& project) { return sharedPieces(project, FieldKind::SharedPlace::ClientInputChecks); }
std::string JsKindFormHandlers(const MyDB& project) { return sharedPieces(project, FieldKind::SharedPlace::ClientFormHandlers); }
std::string JsKindControlActions(const MyDB& project) { return sharedPieces(project, FieldKind::SharedPlace::ClientControlActions); }

std::string JsFilterURIComponents() { return piece("filter-uri-components.js"); }
std::string JsLookupText() { return piece("lookup-text.js"); }
std::string JsCalculatedFields() { return piece("calculated-fields.js"); }
// The required-field checks of the kinds of the project's fields join those of every application.
std::string JsValidation(const MyDB& project) {
    using Place = FieldKind::SharedPlace;
    // Several places differ only slightly in name: ClientFocusErrorAsText, ClientFocusError and
    // ClientOwnFocusError, or ClientValueEmptyCheck and ClientEmptyCheck. Swapping two of them
    // still compiles, but puts a kind's code into the wrong part of the validation script.
    return fillSlots(piece("validation.js"), {{"KIND_VALUE_NOTES", sharedPieces(project, Place::ClientValueNotes)},
                                              {"KIND_VALUE_MEMBERS", sharedPieces(project, Place::ClientValueMembers)},
                                              {"KIND_RULE_ERRORS", sharedPieces(project, Place::ClientRuleErrors)},
                                              {"KIND_READING_MEMBERS", sharedPieces(project, Place::ClientReadingMembers)},
                                              {"KIND_FOCUS_ERRORS_AS_TEXT", sharedPieces(project, Place::ClientFocusErrorAsText)},
                                              {"KIND_FOCUS_ERRORS", sharedPieces(project, Place::ClientFocusError)},
                                              {"KIND_OWN_FOCUS_ERRORS", sharedPieces(project, Place::ClientOwnFocusError)},
                                              {"KIND_VALUE_EMPTY_CHECKS", sharedPieces(project, Place::ClientValueEmptyCheck)},
                                              {"KIND_EMPTY_CHECKS", sharedPieces(project, Place::ClientEmptyCheck)}});
}
std::string JsUpdateChildrenCount() { return piece("update-children-count.js"); }
std::string JsHandleSubmitRecord() { return piece("handle-submit-record.js"); }
std::string JsHandleDVFormChange() { return piece("handle-dv-form-change.js"); }
std::string JsCheckUnique() { return piece("check-unique.js"); }
std::string JsSavedFilters() { return piece("saved-filters.js"); }

std::string JsDVFormHelpers(const MyDB& project) {
    // Where the code lands is set by the slots' positions in dv-form-helpers.js, not by the order
    // of the pairs here.
    return fillSlots(piece("dv-form-helpers.js"),
                     {{"KIND_FIRST_FOCUS_CANDIDATES", sharedPieces(project, FieldKind::SharedPlace::ClientFirstFocusCandidate)},
                      {"KIND_INPUT_FOCUS_CANDIDATES", sharedPieces(project, FieldKind::SharedPlace::ClientInputFocusCandidate)},
                      {"KIND_FOCUS_CANDIDATES", sharedPieces(project, FieldKind::SharedPlace::ClientFocusCandidate)}});
}

// These blocks stand above the tables' validation functions and the fixed library. They are script
// text placed early in the file, so code in them that runs while the file loads cannot count on
// anything assigned further down.
const std::vector<ClientPiece>& commonJsEarlyPieces() {
    // The local static is built on the first call and lives until the program ends, so a caller
    // may hold on to the returned reference.
    static const std::vector<ClientPiece> pieces = {
        {"JsInitialsAndFixes", nullptr, JsInitialsAndFixes},
        {"JsAjaxCache", JsAjaxCache},
    };
    return pieces;
}

// An entry's position is its block's position in common.js, so moving one can break script that
// uses an earlier block while the file loads. A new piece needs its function, its declaration in
// the header and an entry here; without the entry its text never reaches the file, and nothing
// reports that.
const std::vector<ClientPiece>& commonJsLaterPieces() {
    // An entry of two values leaves projectText at nullptr. commonJsText tests text first, so an
    // entry that gave both functions would use text and ignore projectText. It does not read the
    // name, which serves only as a label.
    static const std::vector<ClientPiece> pieces = {
        {"JsModalPlugin", JsModalPlugin},
        {"JsMobileDevice", JsMobileDevice},
        {"JsKindHelpers", nullptr, JsKindHelpers},
        {"JsHideViewParentLinks", JsHideViewParentLinks},
        {"JsFilterURIComponents", JsFilterURIComponents},
        {"JsLookupText", JsLookupText},
        {"JsCurrentTableName", JsCurrentTableName},
        {"JsDisplayedChildTableNames", JsDisplayedChildTableNames},
        {"JsCalculatedFields", JsCalculatedFields},
        {"JsKindInputChecks", nullptr, JsKindInputChecks},
        {"JsRepeatUntil", JsRepeatUntil},
        {"JsOnce", JsOnce},
        {"JsUnixTimestamp", JsUnixTimestamp},
        {"JsDVFormHelpers", nullptr, JsDVFormHelpers},
        {"JsScrollTo", JsScrollTo},
        {"JsScrollToDOMElement", JsScrollToDOMElement},
        {"JsValidation", nullptr, JsValidation},
        {"JsNewRecord", JsNewRecord},
        {"JsHandleKeyboardShortcuts", JsHandleKeyboardShortcuts},
        {"JsShowKeyboardShortcuts", JsShowKeyboardShortcuts},
        {"JsKindFormHandlers", nullptr, JsKindFormHandlers},
        {"JsApplyNiceditBgColors", JsApplyNiceditBgColors},
        {"JsAddToProfileMenu", JsAddToProfileMenu},
        {"JsCreateCSSClass", JsCreateCSSClass},
        {"JsUpdateChildrenCount", JsUpdateChildrenCount},
        {"JsCopyToClipboard", JsCopyToClipboard},
        {"JsHtmlEntitiesToText", JsHtmlEntitiesToText},
        {"JsLocaleFormat", JsLocaleFormat},
        {"JsDVLayouts", JsDVLayouts},
        {"JsPreparePagesMenu", JsPreparePagesMenu},
        {"JsRecordsPerPage", JsRecordsPerPage},
        {"JsHandleSubmitRecord", JsHandleSubmitRecord},
        {"JsHandleDVFormChange", JsHandleDVFormChange},
        {"JsSelectedID", JsSelectedID},
        {"JsCheckUnique", JsCheckUnique},
        {"JsKindControlActions", nullptr, JsKindControlActions},
        {"JsHandleLightbox", JsHandleLightbox},
        {"JsEnhanceNavbarToggle", JsEnhanceNavbarToggle},
        {"JsFixDVActionButtonsToBottom", JsFixDVActionButtonsToBottom},
        {"JsPromoteTableTitle", JsPromoteTableTitle},
        {"JsEnhanceMobileUX", JsEnhanceMobileUX},
        {"JsNoDVPanel", JsNoDVPanel},
        {"JsControlBackButtonBehavior", JsControlBackButtonBehavior},
        {"JsDarkThemes", JsDarkThemes},
        {"JsLocalStorage", JsLocalStorage},
        {"JsConfirmBeforeClosingModal", JsConfirmBeforeClosingModal},
        {"JsIsEmbedded", JsIsEmbedded},
        {"JsSavedFilters", JsSavedFilters},
        {"JsSanitizeString", JsSanitizeString},
        {"JsHandleToggleDV", JsHandleToggleDV},
    };
    return pieces;
}

}  // namespace dravona
