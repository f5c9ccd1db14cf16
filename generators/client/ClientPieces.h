#pragma once
// Pieces of common.js: procedures without arguments that return one block of the client script
// library. DoCommonJS joins them in a fixed order.
#include <string>
#include <vector>

namespace dravona {

class MyDB;

using ClientPieceText = std::string (*)();
using ClientProjectPieceText = std::string (*)(const MyDB& project);

struct ClientPiece {
    const char* name;
    // The piece's text; a piece that depends on the project gives projectText instead. Both
    // nullptr: the piece is not part of this build; its place stays empty.
    ClientPieceText text = nullptr;
    ClientProjectPieceText projectText = nullptr;
};

// Pieces of the client script core.
std::string JsInitialsAndFixes(const MyDB& project);  // the document-ready block, update_action_buttons, fix_table_responsive_width
std::string JsAjaxCache();                 // Dravona.ajaxCache
std::string JsMobileDevice();              // Dravona.mobileDevice
std::string JsCurrentTableName();          // Dravona.currentTableName
std::string JsDisplayedChildTableNames();  // Dravona.displayedChildTableNames
std::string JsRepeatUntil();               // Dravona.repeatUntil
std::string JsOnce();                      // Dravona.once
std::string JsUnixTimestamp();             // Dravona.unixTimestamp
std::string JsNewRecord();                 // Dravona.newRecord
std::string JsCopyToClipboard();           // Dravona.copyToClipboard
std::string JsHtmlEntitiesToText();        // Dravona.htmlEntitiesToText
std::string JsLocaleFormat();              // Dravona.localeFormat
std::string JsSelectedID();                // Dravona.selectedID
std::string JsLocalStorage();              // Dravona.localStorage
std::string JsIsEmbedded();                // Dravona.isEmbedded
std::string JsSanitizeString();            // Dravona.sanitizeString

// The modal window plugin $j.fn.dravonaModal with the modal queries (closeParentModal,
// ImInsideModal, getParentModal, getModal, modalOpen): modal_window() of the core is built on it.
std::string JsModalPlugin();

// Pieces of the page interface.
std::string JsConfirmBeforeClosingModal();   // Dravona.confirmBeforeClosingModal
std::string JsPreparePagesMenu();            // Dravona.preparePagesMenu
std::string JsRecordsPerPage();              // records-per-page selector, currentViewIs, links that carry the choice
std::string JsDVLayouts();                   // one-, two- and three-column detail-view layouts and their toolbar
std::string JsHandleToggleDV();              // Dravona.handleToggleDV
std::string JsNoDVPanel();                   // Dravona.noDVPanel
std::string JsHideViewParentLinks();         // Dravona.hideViewParentLinks
std::string JsAddToProfileMenu();            // Dravona.addToProfileMenu
std::string JsCreateCSSClass();              // Dravona.createCSSClass
std::string JsHandleKeyboardShortcuts();     // Dravona.handleKeyboardShortcuts, Dravona.updateKeyboardShortcutsStatus
std::string JsShowKeyboardShortcuts();       // Dravona.showKeyboardShortcuts, defineHighlightClass, inputHasFocus
std::string JsScrollTo();                    // Dravona.scrollTo
std::string JsScrollToDOMElement();          // Dravona.scrollToDOMElement
std::string JsApplyNiceditBgColors();        // Dravona.applyNiceditBgColors
std::string JsDarkThemes();                  // Dravona.darkThemes, darkTheme, lightTheme
std::string JsHandleLightbox();              // Dravona.handleLightbox
std::string JsFixDVActionButtonsToBottom();  // Dravona.fixDVActionButtonsToBottom
std::string JsEnhanceMobileUX();             // Dravona.enhanceMobileUX
std::string JsEnhanceNavbarToggle();         // Dravona.enhanceNavbarToggle
std::string JsPromoteTableTitle();           // Dravona.promoteTableTitle
std::string JsControlBackButtonBehavior();   // Dravona.controlBackButtonBehavior

// Pieces of the form and data features: editing, checking and saving records, saved filters,
// lookup texts, calculated fields, child-record counts and time-field buttons.
std::string JsFilterURIComponents();          // Dravona.filterURIComponents
std::string JsLookupText();                   // Dravona.lookupText
std::string JsCalculatedFields();             // Dravona.calculatedFields
std::string JsDVFormHelpers(const MyDB& project);                // focus, result ordering, title link, update lock
std::string JsValidation(const MyDB& project);  // Dravona.errorField, Dravona.Validation
std::string JsUpdateChildrenCount();          // Dravona.updateChildrenCount
std::string JsHandleSubmitRecord();           // geolocation, Dravona.handleSubmitRecord, Dravona.modalError
std::string JsHandleDVFormChange();           // Dravona.handleDVFormChange, Dravona.handleDVFormSubmission
std::string JsCheckUnique();                  // Dravona.checkUnique
std::string JsSavedFilters();                 // saving, listing and deleting saved filters

// The parts of the library that the kinds of the project's fields bring (FieldKind::sharedPiece),
// each at its place: none for a project without such a field.
std::string JsKindHelpers(const MyDB& project);         // what the kinds' controls and checks call
std::string JsKindInputChecks(const MyDB& project);     // checks of what a control was given
std::string JsKindFormHandlers(const MyDB& project);    // handlers that the start-up turns on by name
std::string JsKindControlActions(const MyDB& project);  // buttons added to the kinds' controls

// The two pieces that come before the per-table validation functions.
const std::vector<ClientPiece>& commonJsEarlyPieces();
// The 50 pieces that follow the fixed library, in their order in common.js. The pieces of the
// form and data features are listed by name with no function yet: their builders fill in these
// slots.
const std::vector<ClientPiece>& commonJsLaterPieces();

}  // namespace dravona
