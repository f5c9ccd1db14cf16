/*
 * Keeps named text values in a pugixml document that mirrors one XML file on disk. Every access
 * first goes through ensureLoaded, which reads the file, or creates it when it is missing, and
 * does nothing once a document is held. A store changes the document in memory and then rewrites
 * the file, so a failed write loses nothing until the document is unloaded. Messages go to a
 * borrowed sink, which falls back to the standard one until loadProgramSettings supplies it.
 */
#include "project/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <sys/stat.h>
#include <system_error>

#include "project/AtomicFile.h"
#include "project/ErrorReport.h"
#include "project/Paths.h"
#include "base/TextEscaping.h"

namespace dravona {

// setting() compares this by its text, not by its address, so this exact text can never be stored
// as a value.
const char* const retrieveValueOnly = "retrieve-value-only";

namespace {

// The names that older versions kept; a new file gets one empty element for each.
const char* const migratedNames[] = {
    "recentFile0", "recentFile1", "recentFile2", "recentFile3", "recentFile4", "recentFile5",
    "recentFile6", "recentFile7", "recentFile8", "recentFile9", "No Startup", "CheckForUpdates",
    "LastCheckForUpdates", "FormsBackground", "TextBoxesBackground", "AutoSave", "AutoSaveMinutes",
    "DefaultFieldDataType", "DefaultFieldLength", "DefaultEncoding", "DoxygenDocumentation",
    "thumbTVWidth", "thumbTVHeight", "thumbDVWidth", "thumbDVHeight", "defaultFileUploadLimit",
    "MaxRecordsForMultiSelection", "MaxRecordsForDVPrint", "TreeviewFontSize", "DefaultTheme",
    "toolbarIconsSize", "window.state", "window.left", "window.top", "window.width", "window.height",
    "minimumRecordsBeforeUsingAutoComplete", "LastOutputFolder", "MaxPagesInPageNavDropDown"};

std::string elementName(const std::string& name) { return replaceAll(name, " ", "_"); }

// A name the file can hold: an XML name of ASCII letters, digits, "_", "." and "-".
bool validElementName(const std::string& name) {
    // Must come before name[0] is tested. Digits, "." and "-" are allowed only after the first
    // character.
    if (name.empty()) return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name[0])) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '-') return false;
    // XML reserves names that begin with "xml" in any case: "XmlTheme" is refused, while the
    // two-letter "xm" passes.
    return name.size() < 3 || asciiLower(name.substr(0, 3)) != "xml";
}

void appendSettingElement(pugi::xml_node root, const std::string& name, const std::string& value, bool cdata) {
    pugi::xml_node e = root.append_child(name.c_str());
    // An empty value gives an element without children, which elementText reads back as "".
    if (value.empty()) return;
    e.append_child(cdata ? pugi::node_cdata : pugi::node_pcdata).set_value(value.c_str());
}

// Joins all text and CDATA pieces, because one value may be split over several nodes; child
// elements are skipped.
std::string elementText(pugi::xml_node e) {
    std::string text;
    for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
    return text;
}

std::string corruptMessage(const std::string& firstLine, const std::string& path) {
    // The number is worked out as -2147221504 + 2222, so the text starts with "Error -2147219282:
    // ".
    return "Error " + std::to_string(settingsCorruptError) + ": " + firstLine + "\r\n" + path +
           "\r\n\r\nThe file might be corrupted. You can fix this issue by deleting the file.\r\n\r\n" +
           programTitle + " will abort now.";
}

// The element of the setting `name` (an element name already): the root itself when it bears the
// name, else the first element of that name below it; empty when there is none.
pugi::xml_node settingElement(const pugi::xml_document& doc, const std::string& name) {
    pugi::xml_node root = doc.document_element();
    if (name == root.name()) return root;
    return root.find_node([&](pugi::xml_node n) { return n.type() == pugi::node_element && name == n.name(); });
}

}  // namespace

ProgramSettings::ProgramSettings(std::string path) : pathOverride_(std::move(path)) {}
// Defined here, where pugi::xml_document is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
ProgramSettings::~ProgramSettings() = default;

ErrorSink& ProgramSettings::errors() const { return errors_ ? *errors_ : standardErrorSink(); }

// True before loading, and also after a file could not be opened, since loadSettingsFile then
// leaves doc_ null.
bool ProgramSettings::documentEmpty() const { return !doc_ || !doc_->first_child(); }

// Loads or creates the document; false when the file is corrupt (the message has been shown).
bool ProgramSettings::ensureLoaded() {
    // True does not promise a document: a file that cannot be opened is reported and still gives
    // true. Callers therefore test documentEmpty() afterwards.
    if (!documentEmpty()) return true;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(settingsFilePath(), ec)) {
        migrate_settings();
        return true;
    }
    try {
        loadSettingsFile();
    } catch (const SettingsFileCorrupt& e) {
        showMessage(errors(), e.what(), MessageIcon::Critical);
        return false;
    }
    return true;
}

std::string ProgramSettings::settingsFilePath() const {
    if (!pathOverride_.empty()) return pathOverride_;
    return configFolder() + "/dravona-config.xml";
}

void ProgramSettings::setSettingsFilePath(const std::string& path) {
    pathOverride_ = path;
    // Values that a failed write left only in memory are dropped here too, and messages go to the
    // standard sink until loadProgramSettings is called again.
    unloadSettings();
}

void ProgramSettings::unloadSettings() {
    doc_.reset();
    errors_ = nullptr;
}

void ProgramSettings::setSettingsAbortHandler(std::function<void()> handler) { abortHandler_ = std::move(handler); }

void ProgramSettings::loadSettingsFile() {
    auto doc = std::make_unique<pugi::xml_document>();
    const std::string path = settingsFilePath();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Taken at once, because later calls may overwrite errno.
        int err = errno;
        doc_.reset();
        showMessage(errors(), "Error " + std::to_string(err) + ": " + std::generic_category().message(err),
                    MessageIcon::Critical);
        return;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    size_t open = findNoCase(text, "<settings>");
    size_t close = findNoCase(text, "</settings>");
    if (open == std::string::npos || close == std::string::npos)
        throw SettingsFileCorrupt(corruptMessage("Could not find <settings>...</settings> in the file", path));
    // Only the part from the opening to the closing tag is parsed; 11 is the length of
    // "</settings>". With open at 40 and close at 100, 71 characters are taken. A closing tag
    // ahead of the opening one gives an empty text, refused below.
    std::string content = close >= open ? text.substr(open, close + 11 - open) : std::string();
    pugi::xml_parse_result ok = doc->load_buffer(content.data(), content.size(), pugi::parse_default,
                                                 pugi::encoding_utf8);
    if (content.empty() || !ok || !doc->document_element())
        throw SettingsFileCorrupt(corruptMessage("Error loading <settings> content from", path));
    // The member is replaced only after a successful parse, so a corrupt file never leaves a
    // half-read document.
    doc_ = std::move(doc);
}

bool ProgramSettings::saveSettingsFile() {
    // With nothing loaded there is nothing to write, and an existing file must not be overwritten
    // with an empty one.
    if (documentEmpty()) return true;
    std::ostringstream out;
    doc_->save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
    const std::string path = settingsFilePath();
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent folder, so none is made.
    if (!folder.empty() && !makePrivateFolder(folder)) {
        const int err = errno;
        lastSaveError_ = "the folder " + folder + " cannot be made (" + std::generic_category().message(err) + ")";
        return false;
    }
    // A failed write keeps the old file; the value stays in memory for this run.
    const AtomicWriteResult written = writeFileAtomically(path, out.str(), 0600);
    lastSaveError_ = written.ok() ? "" : path + " cannot be written (" + std::generic_category().message(written.error) + ")";
    return written.ok();
}

void ProgramSettings::migrate_settings() {
    if (!documentEmpty()) return;
    auto doc = std::make_unique<pugi::xml_document>();
    auto decl = doc->append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc->append_child("settings");
    // There are no values of older versions to bring over on this platform: every name starts empty
    // and takes its default on its first read.
    for (const char* name : migratedNames) appendSettingElement(root, elementName(name), "", false);
    doc_ = std::move(doc);
    // The result is not needed here: on failure the document stays usable in memory and
    // lastSaveError_ holds the reason.
    saveSettingsFile();
}

bool ProgramSettings::loadProgramSettings(ErrorSink& sink) {
    // Set before loading, so that a message about a corrupt file already reaches this sink. The
    // sink is not owned and must live until unloadSettings or a later call replaces it.
    errors_ = &sink;
    return ensureLoaded();
}

std::string ProgramSettings::setting(const std::string& rawName, const std::string& value) {
    const bool readOnly = value == retrieveValueOnly;
    // A store that changes nothing never reaches saveSettingsFile, so an older failure would
    // otherwise still be reported for it.
    if (!readOnly) lastSaveError_.clear();
    if (!ensureLoaded()) {
        // A handler may return, and the caller then gets ""; std::exit does not return.
        if (abortHandler_) abortHandler_();
        else std::exit(EXIT_FAILURE);
        return "";
    }
    if (documentEmpty()) {
        // The file could not be read at all (reported already); reads answer empty.
        if (!readOnly) lastSaveError_ = settingsFilePath() + " could not be read";
        if (!readOnly)
            showMessage(errors(), "Error 91 (Object variable not set) while calling setting(\"" + rawName + "\", \"" +
                            value + "\") of Module XMLSettings",
                        MessageIcon::Information);
        return "";
    }
    const std::string name = elementName(rawName);
    // Checked after blanks are replaced: "No Startup" passes as "No_Startup", while "a/b" is
    // refused and nothing is stored.
    if (!validElementName(name)) {
        showMessage(errors(), "Error 5 (Invalid setting name) while calling setting(\"" + rawName + "\", \"" +
                        (readOnly ? value : "...") + "\") of Module XMLSettings",
                    MessageIcon::Information);
        return "";
    }
    pugi::xml_node root = doc_->document_element();
    pugi::xml_node e = settingElement(*doc_, name);
    if (!e) {
        if (readOnly) return "";
        // CDATA keeps markup characters readable in the file: "a<b" is written as <![CDATA[a<b]]>.
        // A later change stores plain text, which pugixml escapes on saving; both read back the
        // same.
        bool cdata = value.find('<') != std::string::npos || value.find('&') != std::string::npos;
        appendSettingElement(root, name, value, cdata);
        saveSettingsFile();
        return value;
    }
    if (readOnly) return elementText(e);
    // An unchanged value skips the rewrite of the whole file.
    if (elementText(e) != value) {
        while (e.first_child()) e.remove_child(e.first_child());
        if (!value.empty()) e.append_child(pugi::node_pcdata).set_value(value.c_str());
        saveSettingsFile();
    }
    return value;
}

std::string ProgramSettings::RegisteryGetSetting(const std::string& name, const std::string& defaultValue) {
    std::string r = setting(name, retrieveValueOnly);
    // Empty counts as missing, so a setting with a non-empty default cannot stay blank: if
    // "toolbarIconsSize" is empty and the default is "16", "16" is stored and returned.
    if (r.empty()) r = setting(name, defaultValue);
    return r;
}

void ProgramSettings::saveSetting(const std::string& name, const std::string& value) { setting(name, value); }

std::optional<std::string> ProgramSettings::storedSetting(const std::string& rawName) {
    // Unlike setting(), a corrupt file gives nullopt here without calling the abort handler,
    // though its message is still shown.
    if (!ensureLoaded() || documentEmpty()) return std::nullopt;
    const std::string name = elementName(rawName);
    if (!validElementName(name)) return std::nullopt;
    pugi::xml_node e = settingElement(*doc_, name);
    if (!e) return std::nullopt;
    return elementText(e);
}

}  // namespace dravona
