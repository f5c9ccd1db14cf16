#include "project/ProjectFile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <unordered_map>

#include <pugixml.hpp>

#include "project/AtomicFile.h"
#include "project/ErrorReport.h"
#include "project/Settings.h"
#include "project/TableElement.h"
#include "project/XmlElements.h"

namespace dravona {

namespace {

const char* const parseErrorTitle = "Errors while loading the document. Invalid file format";
const char* const noTablesText = "No tables found in the project file. The file format may be invalid.";

// Tables of the generated application's own; never read from a project file.
bool isMembershipTable(const std::string& name) {
    static const char* const names[] = {"membership_users", "membership_userrecords", "membership_groups",
                                        "membership_grouppermissions", "membership_userpermissions"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

using Setter = std::function<void(MyDB&, const std::string&)>;

Setter text(std::string MyDB::*member) {
    return [member](MyDB& p, const std::string& v) { p.*member = v; };
}
Setter boolean(bool MyDB::*member) {
    return [member](MyDB& p, const std::string& v) { p.*member = xmlToBoolean(v); };
}
Setter textOr(std::string MyDB::*member, const char* whenEmpty) {
    return [member, whenEmpty](MyDB& p, const std::string& v) { p.*member = v.empty() ? whenEmpty : v; };
}
Setter codeOrZero(int MyDB::*member) {
    return [member](MyDB& p, const std::string& v) { p.*member = v.empty() ? 0 : xmlToInt16(xmlStrictNumber(v)); };
}

std::string numberText(double v) {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s.precision(15);
    s << v;
    return s.str();
}

const std::unordered_map<std::string, Setter>& optionReaders() {
    static const std::unordered_map<std::string, Setter> readers = {
        {"databaseName", text(&MyDB::DBName)},
        {"charEncoding",
         [](MyDB& p, const std::string& v) {
             p.CharEncoding = (v == "us-ascii" || v.empty() || v == "0") ? "iso-8859-1" : v;
         }},
        {"charEncodingMySQLMB4", boolean(&MyDB::CharEncodingMySQLMB4)},
        {"noMySQLEncoding", boolean(&MyDB::NoMySQLEncoding)},
        {"timeFormat", [](MyDB& p, const std::string& v) { p.TimeFormat = xmlStrictNumber(v) == 24 ? 24 : 12; }},
        {"timeZone", text(&MyDB::TimeZone)},
        {"hideLogin", boolean(&MyDB::HideLogin)},
        {"adminServerStatus", boolean(&MyDB::adminServerStatus)},
        {"themeFile", textOr(&MyDB::themeFile, "bootstrap.css")},
        {"theme3D", boolean(&MyDB::theme3D)},
        {"themeCompact", boolean(&MyDB::themeCompact)},
        {"dateFormat", codeOrZero(&MyDB::DateFormat)},
        {"dateSeparator", codeOrZero(&MyDB::DateSeparator)},
        {"version", textOr(&MyDB::Version, "3")},
        {"lastGenDate", textOr(&MyDB::LastGenDate, "0")},
        {"autoCompleteSize", [](MyDB& p, const std::string& v) { p.AutoCompleteSize = numberText(xmlLenientNumber(v)); }},
        {"homepageFirstTableDoubleWidth", boolean(&MyDB::HomepageFirstTableDoubleWidth)},
        {"homepagePanelHeight", [](MyDB& p, const std::string& v) { p.HomepagePanelHeight = xmlToInt16(xmlStrictNumber(v)); }},
        {"homepageTablesPerRow",
         [](MyDB& p, const std::string& v) { p.HomepageTablesPerRow = xmlToInt16(std::floor(xmlStrictNumber(v))); }},
        {"groups", text(&MyDB::groups)},
        {"showTechnicalDocumentationAdminArea", boolean(&MyDB::showTechnicalDocumentationAdminArea)},
        {"technicalDocumentationApp", text(&MyDB::technicalDocumentationApp)},
        {"adminInteractiveSQL", boolean(&MyDB::adminInteractiveSQL)},
        {"multipleSuperAdmins", boolean(&MyDB::multipleSuperAdmins)},
        {"appUrl", text(&MyDB::appUrl)},
        {"allowAdminShowSQL", boolean(&MyDB::allowAdminShowSQL)},
        {"copyChildrenViaCurl", boolean(&MyDB::copyChildrenViaCurl)},
        {"allowPWA", boolean(&MyDB::allowPWA)},
        {"defaultNavMenu", text(&MyDB::defaultNavMenu)},
        {"filesToKeep", textOr(&MyDB::FilesToKeep, "|")},
        {"filesToOverwrite", textOr(&MyDB::FilesToOverwrite, "|")},
        {"outputFolder", text(&MyDB::OutputFolder)},
        {"defaultLanguage", text(&MyDB::defaultLanguage)},
    };
    return readers;
}

// The text of the line at byte `offset`, with its 1-based line and column.
void locate(const std::string& bytes, size_t offset, size_t& line, size_t& col, std::string& source) {
    if (offset > bytes.size()) offset = bytes.size();
    line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (bytes[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    col = offset - lineStart + 1;
    size_t lineEnd = bytes.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = bytes.size();
    source = bytes.substr(lineStart, std::min<size_t>(lineEnd - lineStart, 500));
    if (!source.empty() && source.back() == '\r') source.pop_back();
    source = xmlSafeText(source);
}

void showParseError(ErrorSink& errors, size_t line, size_t col, const std::string& reason, const std::string& source) {
    showMessage(errors, std::string(parseErrorTitle) + "\r\n\r\nLine " + std::to_string(line) + " Col " +
                    std::to_string(col) + ": " + reason + "\r\n\r\n" + source,
                MessageIcon::Critical);
}

void showReadError(ErrorSink& errors, long number, const std::string& description) {
    showMessage(errors, "Error " + std::to_string(number) + " (" + description +
                ") in procedure readXML of Module XMLProjectReader");
}


int settingAsInt16(ProgramSettings& settings, const char* name, const char* def) {
    return xmlToInt16(xmlLenientNumber(settings.RegisteryGetSetting(name, def)));
}

}  // namespace

std::string projectFileVersion() {
    std::string v = DRAVONA_VERSION;
    size_t dot = v.find('.');
    size_t second = dot == std::string::npos ? std::string::npos : v.find('.', dot + 1);
    std::string majorMinor = v.substr(0, second);
    // Files of 4.46 and older get upgrade steps on every read: never write such a number.
    if (versionNeedsUpgrade(majorMinor)) return "5.0";
    return majorMinor;
}

bool versionNeedsUpgrade(const std::string& version) { return xmlLenientNumber(version) <= 4.46; }

void upgradeOldTableFields(ProgramSettings& settings, MyTable& table) {
    for (MyField& f : table.Fields) {
        bool showsImage = f.pTableImage || f.pDetailImage;
        bool noThumbSettings = f.thumbTVWidth == 0 && f.thumbTVHeight == 0 && f.thumbDVWidth == 0 &&
                               f.thumbDVHeight == 0 && !f.thumbTVZoom && !f.thumbTVFullsize && !f.thumbDVZoom &&
                               !f.thumbDVFullsize;
        if (showsImage && noThumbSettings) {
            if (f.pTableImage || f.pTableLink) {
                f.thumbTVWidth = settingAsInt16(settings, "thumbTVWidth", "50");
                f.thumbTVHeight = settingAsInt16(settings, "thumbTVHeight", "50");
                f.thumbTVFullsize = f.pTableImage;
                f.thumbTVZoom = !f.pTableImage;
            }
            if (f.pDetailImage || f.pDetailLink) {
                f.thumbDVWidth = settingAsInt16(settings, "thumbDVWidth", "250");
                f.thumbDVHeight = settingAsInt16(settings, "thumbDVHeight", "250");
                f.thumbDVFullsize = f.pDetailImage;
                f.thumbDVZoom = !f.pDetailImage;
            }
        }
        if (!showsImage && (f.pTableLink || f.pDetailLink) && f.pLinkBehavior == 0) {
            f.pLinkBehavior = 2;
            f.pLinkDisplay = 0;
        }
    }
}

bool readXMLText(ProgramSettings& settings, const std::string& bytes, MyDB& project, ErrorSink& errors) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed || !doc.document_element()) {
        size_t line = 0, col = 0;
        std::string source;
        locate(bytes, parsed ? bytes.size() : static_cast<size_t>(parsed.offset), line, col, source);
        showParseError(errors, line, col, parsed ? "no root element" : parsed.description(), source);
        return false;
    }
    pugi::xml_node root = doc.document_element();
    try {
        project.CharEncodingMySQLMB4 = false;
        // Read as an empty element reads, so that a file without them and the file written from it
        // give the same project.
        project.LastGenDate = "0";
        project.AutoCompleteSize = "0";

        // Options, wherever they stand among the tables.
        const auto& readers = optionReaders();
        for (pugi::xml_node child : root.children()) {
            if (child.type() != pugi::node_element) continue;
            std::string name = child.name();
            if (name == "plugins") {
                auto kept = std::make_shared<pugi::xml_document>();
                kept->append_copy(child);
                project.plugins = std::move(kept);
            } else if (name != "table" && isValueElement(child)) {
                auto it = readers.find(name);
                if (it != readers.end()) it->second(project, elementText(child));
            }
        }

        // Tables, in file order.
        if (!root.child("table")) {
            showMessage(errors, noTablesText, MessageIcon::Critical);
            return false;
        }
        bool upgrade = versionNeedsUpgrade(project.Version);
        for (pugi::xml_node te : root.children("table")) {
            if (pugi::xml_node nameElement = te.child("name")) {
                std::string name = elementText(nameElement);
                if (isMembershipTable(name)) continue;
                if (project.tableByName(name, true)) continue;
            }
            bool rejected = false;
            std::unique_ptr<MyTable> table = xmlNodeToTable(te, errors, &rejected);
            // A table that cannot be read fails the whole read: opening the project without it
            // would lose the table at the next save.
            if (!table) return false;
            MyTable* added = project.Tables.AddTable(std::move(table));
            if (upgrade) upgradeOldTableFields(settings, *added);
        }
        project.SchemaWasAltered();
        return true;
    } catch (const XmlConversionError& e) {
        showReadError(errors, e.number, e.what());
    } catch (const std::exception& e) {
        ErrorInfo info = errorInfoOf(e);
        showReadError(errors, info.code, info.text);
    }
    return false;
}

bool readXML(ProgramSettings& settings, const std::string& path, MyDB& project, ErrorSink& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        int err = errno;
        showParseError(errors, 0, 0, std::string("the file cannot be opened (") + std::strerror(err) + ")", path);
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        showParseError(errors, 0, 0, "the file cannot be read", path);
        return false;
    }
    return readXMLText(settings, bytes.str(), project, errors);
}

std::string projectToXmlText(MyDB& p) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("database");
    if (p.plugins && p.plugins->document_element()) root.append_copy(p.plugins->document_element());
    appendXmlElement("databaseName", p.DBName, root);
    appendXmlElement("charEncoding", p.CharEncoding, root);
    appendXmlElement("charEncodingMySQLMB4", p.CharEncodingMySQLMB4, root);
    appendXmlElement("noMySQLEncoding", p.NoMySQLEncoding, root);
    appendXmlElement("timeFormat", p.TimeFormat, root);
    appendXmlElement("timeZone", p.TimeZone, root);
    appendXmlElement("hideLogin", p.HideLogin, root);
    appendXmlElement("adminServerStatus", p.adminServerStatus, root);
    appendXmlElement("themeFile", p.themeFile, root);
    appendXmlElement("theme3D", p.theme3D, root);
    appendXmlElement("themeCompact", p.themeCompact, root);
    appendXmlElement("dateFormat", p.DateFormat, root);
    appendXmlElement("dateSeparator", p.DateSeparator, root);
    appendXmlElement("version", projectFileVersion(), root);
    appendXmlElement("lastGenDate", p.LastGenDate, root);
    appendXmlElement("autoCompleteSize", numberText(xmlLenientNumber(p.AutoCompleteSize)), root);
    appendXmlElement("homepageFirstTableDoubleWidth", p.HomepageFirstTableDoubleWidth, root);
    appendXmlElement("homepagePanelHeight", p.HomepagePanelHeight, root);
    appendXmlElement("homepageTablesPerRow", p.HomepageTablesPerRow, root);
    appendXmlElement("groups", p.groups, root);
    appendXmlElement("showTechnicalDocumentationAdminArea", p.showTechnicalDocumentationAdminArea, root);
    appendXmlElement("technicalDocumentationApp", p.technicalDocumentationApp, root, true);
    appendXmlElement("adminInteractiveSQL", p.adminInteractiveSQL, root);
    appendXmlElement("multipleSuperAdmins", p.multipleSuperAdmins, root);
    appendXmlElement("appUrl", p.appUrl, root);
    appendXmlElement("allowAdminShowSQL", p.allowAdminShowSQL, root);
    appendXmlElement("copyChildrenViaCurl", p.copyChildrenViaCurl, root);
    appendXmlElement("allowPWA", p.allowPWA, root);
    appendXmlElement("defaultNavMenu", p.defaultNavMenu, root);
    appendXmlElement("filesToKeep", p.FilesToKeep, root);
    appendXmlElement("filesToOverwrite", p.FilesToOverwrite, root);
    appendXmlElement("outputFolder", p.OutputFolder, root);
    appendXmlElement("defaultLanguage", p.defaultLanguage, root);
    for (MyTable& t : p.Tables) tableToXml(t, root, true);

    return indentedXmlText(doc);
}

bool writeXML(const std::string& path, MyDB& project, ErrorSink& errors) {
    std::string bytes;
    try {
        bytes = projectToXmlText(project);
    } catch (const std::exception& e) {
        ErrorInfo info = errorInfoOf(e);
        showMessage(errors, "Error " + std::to_string(info.code) + " (" + info.text +
                        ") in procedure writeXML of Module XMLProjectWriter",
                    MessageIcon::Critical);
        return false;
    }
    AtomicWriteResult written = writeFileAtomically(path, bytes);
    if (!written.ok()) {
        showMessage(errors, "The project could not be saved to '" + path + "' (" + std::strerror(written.error) +
                        "). The file there, if any, is unchanged.",
                    MessageIcon::Critical);
        return false;
    }
    return true;
}

}  // namespace dravona
