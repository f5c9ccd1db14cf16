#include "project/ProjectFile.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_map>

#include <pugixml.hpp>

#include "project/AtomicFile.h"
#include "project/ElementRules.h"
#include "project/ErrorReport.h"
#include "project/FileWriter.h"
#include "project/Settings.h"
#include "project/TableElement.h"
#include "project/XmlElements.h"

namespace dravona {

namespace {

const char* const parseErrorTitle = "Errors while loading the document. Invalid file format";
// The element that stands for the root among the nodes kept outside it.
const char* const rootStandIn = "root";
const char* const noTablesText = "No tables found in the project file. The file format may be invalid.";

// Tables of the generated application's own; never read from a project file.
bool isMembershipTable(const std::string& name) {
    static const char* const names[] = {"membership_users", "membership_userrecords", "membership_groups",
                                        "membership_grouppermissions", "membership_userpermissions"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

using Rule = ElementRule<MyDB>;
using namespace rules;

std::string numberText(double v) {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s.precision(15);
    s << v;
    return s.str();
}

// A code whose empty element reads as 0.
Rule codeOrZero(const char* element, int MyDB::*member) {
    return {element, [=](const MyDB& p, pugi::xml_node e) { appendXmlElement(element, p.*member, e); },
            [=](MyDB& p, const std::string& v) { p.*member = v.empty() ? 0 : xmlToInt16(xmlStrictNumber(v)); }};
}

// The project options in the order they are written (the tables last, apart). A whole project is
// never copied onto another (MyDB::clone copies every member), so the copy rules go unused here.
const ElementDescription<MyDB>& optionElements() {
    static const ElementDescription<MyDB> description{{
        plugins(&MyDB::plugins),
        text("databaseName", &MyDB::DBName),
        {"charEncoding", [](const MyDB& p, pugi::xml_node e) { appendXmlElement("charEncoding", p.CharEncoding, e); },
         [](MyDB& p, const std::string& v) { p.CharEncoding = (v == "us-ascii" || v.empty() || v == "0") ? "iso-8859-1" : v; }},
        boolean("charEncodingMySQLMB4", &MyDB::CharEncodingMySQLMB4),
        boolean("noMySQLEncoding", &MyDB::NoMySQLEncoding),
        {"timeFormat", [](const MyDB& p, pugi::xml_node e) { appendXmlElement("timeFormat", p.TimeFormat, e); },
         // Kept as it stands when it is a whole number (the generators read 24 or else 12 from it);
         // only what no number of the project can hold reads as 12.
         [](MyDB& p, const std::string& v) {
             const double n = xmlStrictNumber(v);
             p.TimeFormat = n == std::floor(n) && n >= -32768 && n <= 32767 ? static_cast<int>(n) : 12;
         }},
        text("timeZone", &MyDB::TimeZone),
        boolean("hideLogin", &MyDB::HideLogin),
        boolean("adminServerStatus", &MyDB::adminServerStatus),
        textOr("themeFile", &MyDB::themeFile, "bootstrap.css"),
        boolean("theme3D", &MyDB::theme3D),
        boolean("themeCompact", &MyDB::themeCompact),
        codeOrZero("dateFormat", &MyDB::DateFormat),
        codeOrZero("dateSeparator", &MyDB::DateSeparator),
        // The version of the program that writes the file, not the one it was read with.
        {"version", [](const MyDB&, pugi::xml_node e) { appendXmlElement("version", projectFileVersion(), e); },
         [](MyDB& p, const std::string& v) { p.Version = v.empty() ? "3" : v; }},
        // Empty (never generated) stays empty: the next save writes the element as it was.
        text("lastGenDate", &MyDB::LastGenDate),
        {"autoCompleteSize",
         [](const MyDB& p, pugi::xml_node e) {
             appendXmlElement("autoCompleteSize", numberText(xmlLenientNumber(p.AutoCompleteSize)), e);
         },
         [](MyDB& p, const std::string& v) { p.AutoCompleteSize = numberText(xmlLenientNumber(v)); }},
        boolean("homepageFirstTableDoubleWidth", &MyDB::HomepageFirstTableDoubleWidth),
        strict16("homepagePanelHeight", &MyDB::HomepagePanelHeight),
        {"homepageTablesPerRow",
         [](const MyDB& p, pugi::xml_node e) { appendXmlElement("homepageTablesPerRow", p.HomepageTablesPerRow, e); },
         [](MyDB& p, const std::string& v) { p.HomepageTablesPerRow = xmlToInt16(std::floor(xmlStrictNumber(v))); }},
        text("groups", &MyDB::groups),
        boolean("showTechnicalDocumentationAdminArea", &MyDB::showTechnicalDocumentationAdminArea),
        text("technicalDocumentationApp", &MyDB::technicalDocumentationApp, true),
        boolean("adminInteractiveSQL", &MyDB::adminInteractiveSQL),
        boolean("multipleSuperAdmins", &MyDB::multipleSuperAdmins),
        text("appUrl", &MyDB::appUrl),
        boolean("allowAdminShowSQL", &MyDB::allowAdminShowSQL),
        boolean("copyChildrenViaCurl", &MyDB::copyChildrenViaCurl),
        boolean("allowPWA", &MyDB::allowPWA),
        text("defaultNavMenu", &MyDB::defaultNavMenu),
        textOr("filesToKeep", &MyDB::FilesToKeep, "|"),
        textOr("filesToOverwrite", &MyDB::FilesToOverwrite, "|"),
        text("outputFolder", &MyDB::OutputFolder),
        text("defaultLanguage", &MyDB::defaultLanguage),
    }, &MyDB::unknownElements};
    return description;
}

const std::unordered_map<std::string, const Rule*>& optionReaders() {
    static const auto readers = rulesByElement(optionElements().rules);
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

// Where a table element (or a field element) stands in the file, for the person who is to find it
// there: its place among the file's tables (or the table's fields) and, when the parser read the
// bytes as they are, its line.
struct Place {
    int number = 0;
    size_t line = 0;  // 0: unknown
};

// A table's place, as words.
std::string placeText(const Place& place) {
    std::string text = "table " + std::to_string(place.number);
    if (place.line) text += " at line " + std::to_string(place.line);
    return text;
}

std::string fileWords(const std::string& path) {
    return path.empty() ? "This project file" : "The project file '" + path + "'";
}

const char* const refusedClosing = "save the file and open it again.";

// The one warning of a file that holds what no project can hold.
void refuse(ErrorSink& errors, ReadFailure* failure, const std::string& text) {
    showMessage(errors, text, MessageIcon::Exclamation);
    if (failure) *failure = {true, text};
}

// A number outside the range its property can hold. Opening the project without it would lose the
// table at the next save, and a value brought into the range would change the project unasked: the
// file is refused, with the table, the field, the element, the value and the range named.
void refuseOutOfRange(ErrorSink& errors, ReadFailure* failure, const std::string& path, const XmlConversionError& e,
                      const std::string& tablePlace, size_t line) {
    std::string where = tablePlace;
    if (line) where += (where.empty() ? "at line " : ", element at line ") + std::to_string(line);
    refuse(errors, failure,
           fileWords(path) + " has a number outside its range: " +
               (tablePlace.empty() ? "the element <" + e.element + "> of the project holds '" + e.value + "'"
                                   : conversionErrorPlace(e)) +
               (where.empty() ? "" : " (" + where + ")") +
               ", and it must be " + conversionErrorRange(e) +
               ". The file was not opened, so that nothing in it is lost or changed. Open the file in a text "
               "editor, change that value to one within the range, " + refusedClosing);
}

// The name that the table reader gives the table of `te`: the text of its last `name` element.
std::string tableElementName(pugi::xml_node te) {
    std::string name;
    for (pugi::xml_node e : te.children("name"))
        if (isValueElement(e)) name = elementText(e);
    return name;
}

// The comments and processing instructions before and after the root are kept (a style sheet
// instruction, a note on the file), with an empty element standing for the root between them.
void keepNodesOutsideRoot(const pugi::xml_document& doc, MyDB& project) {
    bool any = false;
    for (pugi::xml_node n : doc.children())
        any = any || n.type() == pugi::node_comment || n.type() == pugi::node_pi;
    if (!any) return;
    auto kept = std::make_shared<pugi::xml_document>();
    for (pugi::xml_node n : doc.children()) {
        if (n.type() == pugi::node_comment || n.type() == pugi::node_pi) kept->append_copy(n);
        else if (n.type() == pugi::node_element) kept->append_child(rootStandIn);
    }
    project.outsideRoot = std::move(kept);
}

// Appends the project's kept nodes before the root (`before`) or after it to the document.
void placeNodesOutsideRoot(const MyDB& project, pugi::xml_document& doc, bool before) {
    if (!project.outsideRoot) return;
    bool pastRoot = false;
    for (pugi::xml_node n : project.outsideRoot->children()) {
        if (n.type() == pugi::node_element) pastRoot = true;
        else if (pastRoot != before) doc.append_copy(n);
    }
}

// The bytes of a file in the code page that its declaration names (windows-1250, ISO-8859-2: what a
// text editor writes when it keeps the file in a code page), as UTF-8. The parser reads UTF-8, UTF-16
// and ISO-8859-1 by itself and takes every other file for UTF-8, so that the letters of a code page
// would come in as bytes that are not UTF-8, which a save turns into replacement characters. nullopt
// for a file that the parser reads as it is: one without such a declaration, one that is UTF-8 all
// the same, or one whose encoding is unknown or whose bytes are not of it.
std::optional<std::string> fromDeclaredEncoding(const std::string& bytes) {
    if (bytes.compare(0, 5, "<?xml") != 0 || !holdsBytesNotUtf8(bytes)) return std::nullopt;
    const size_t end = bytes.find("?>");
    if (end == std::string::npos || end > 1024) return std::nullopt;
    const std::string declaration = bytes.substr(0, end);
    size_t at = declaration.find("encoding");
    if (at == std::string::npos) return std::nullopt;
    at += 8;
    auto skipBlanks = [&] {
        while (at < declaration.size() && std::strchr(" \t\r\n", declaration[at])) ++at;
    };
    skipBlanks();
    if (at >= declaration.size() || declaration[at] != '=') return std::nullopt;
    ++at;
    skipBlanks();
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return std::nullopt;
    const size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string::npos) return std::nullopt;
    const std::string name = declaration.substr(at + 1, close - at - 1);
    if (name.empty()) return std::nullopt;
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* read : {"utf-8", "utf8", "utf-16", "utf-16le", "utf-16be", "iso-8859-1", "latin1"})
        if (lower == read) return std::nullopt;
    return decodeText(bytes, name);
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

namespace {

bool readProject(ProgramSettings& settings, const std::string& fileBytes, const std::string& path, MyDB& project,
                 ErrorSink& errors, ReadFailure* failure, std::vector<NotUtf8Text>* notUtf8) {
    if (failure) *failure = {};
    const std::optional<std::string> converted = fromDeclaredEncoding(fileBytes);
    const std::string& bytes = converted ? *converted : fileBytes;
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size(), projectParseOptions,
                                                    converted ? pugi::encoding_utf8 : pugi::encoding_auto);
    if (!parsed || !doc.document_element()) {
        size_t line = 0, col = 0;
        std::string source;
        locate(bytes, parsed ? bytes.size() : static_cast<size_t>(parsed.offset), line, col, source);
        showParseError(errors, line, col, parsed ? "no root element" : parsed.description(), source);
        return false;
    }
    pugi::xml_node root = doc.document_element();
    // Offsets in the parsed document are those of the file when its bytes were read as they are.
    const bool linesKnown = parsed.encoding == pugi::encoding_utf8;
    auto placeOf = [&](pugi::xml_node e, int number) {
        Place place{number, 0};
        if (linesKnown && e.offset_debug() >= 0) {
            size_t col = 0;
            std::string source;
            locate(bytes, static_cast<size_t>(e.offset_debug()), place.line, col, source);
        }
        return place;
    };
    try {
        project.CharEncodingMySQLMB4 = false;
        // Read as an empty element reads, so that a file without them and the file written from it
        // give the same project.
        project.LastGenDate = "";
        project.AutoCompleteSize = "0";

        // Options, wherever they stand among the tables.
        readElements(optionElements(), optionReaders(), project, root, "table", nullptr, notUtf8);
        keepNodesOutsideRoot(doc, project);

        // Tables, in file order.
        if (!root.child("table")) {
            // A project file without tables is said to be one, not taken for a broken file.
            if (std::string(root.name()) == "database") {
                refuse(errors, failure,
                       fileWords(path) + " holds no tables: a project has at least one table, so the file was not "
                       "opened. Open a project that has tables, or start a new project and add its tables there.");
                return false;
            }
            showMessage(errors, noTablesText, MessageIcon::Critical);
            return false;
        }
        bool upgrade = versionNeedsUpgrade(project.Version);
        // The element each table was read from, by its name as written, and its place in the file.
        std::unordered_map<std::string, std::pair<pugi::xml_node, int>> readFrom;
        int number = 0;
        for (pugi::xml_node te : root.children("table")) {
            ++number;
            // An element that stands more than once holds the last one's value, for a table's
            // name as for every other: the table is known by the name it is read with.
            if (isMembershipTable(tableElementName(te))) continue;
            bool rejected = false;
            RepeatedField repeated;
            XmlConversionError outOfRange(0, "");
            std::unique_ptr<MyTable> table = xmlNodeToTable(te, errors, &rejected, &repeated, &outOfRange, notUtf8);
            if (!table && outOfRange.hasRange) {
                refuseOutOfRange(errors, failure, path, outOfRange, placeText(placeOf(te, number)),
                                 outOfRange.where ? placeOf(outOfRange.where, 0).line : 0);
                return false;
            }
            // A table that cannot be read fails the whole read: opening the project without it
            // would lose the table at the next save. So does a table without a name or with the
            // name of another, and a table with two fields of one name: they could be neither
            // told apart nor written back each as its own.
            if (!table && repeated.first) {
                const Place first = placeOf(repeated.first, repeated.firstNumber);
                const Place second = placeOf(repeated.second, repeated.secondNumber);
                std::string where = "fields " + std::to_string(first.number) + " and " + std::to_string(second.number) +
                                    " of table " + std::to_string(number);
                if (first.line && second.line)
                    where += ", at lines " + std::to_string(first.line) + " and " + std::to_string(second.line);
                refuse(errors, failure,
                       fileWords(path) + " has two fields named '" + repeated.field + "' in " +
                           (repeated.table.empty() ? "a table without a name" : "the table '" + repeated.table + "'") +
                           " (" + where +
                           "). A table holds only one field of each name, so the file was not opened. Open the file "
                           "in a text editor, rename or delete one of the two fields (the <name> element inside its "
                           "<field> element), " + refusedClosing);
                return false;
            }
            if (!table) return false;
            // Names are compared as they are written (a character that no XML file can hold is
            // left out), so that two tables read apart are written apart.
            const std::string written = xmlSafeText(table->name);
            if (written.empty()) {
                refuse(errors, failure,
                       fileWords(path) + " has a table without a name (" + placeText(placeOf(te, number)) +
                           "). Every table needs a name of its own, so the file was not opened. Open the file in a "
                           "text editor, give that table a name (a <name> element inside its <table> element) or "
                           "delete it, " + refusedClosing);
                return false;
            }
            if (auto first = readFrom.find(written); first != readFrom.end()) {
                refuse(errors, failure,
                       fileWords(path) + " has two tables named '" + table->name + "' (" +
                           placeText(placeOf(first->second.first, first->second.second)) + " and " +
                           placeText(placeOf(te, number)) +
                           "). A project holds only one table of each name, so the file was not opened. Open the "
                           "file in a text editor, rename or delete one of the two tables (the <name> element inside "
                           "its <table> element), " + refusedClosing);
                return false;
            }
            readFrom.emplace(written, std::make_pair(te, number));
            MyTable* added = project.Tables.AddTable(std::move(table));
            if (upgrade) upgradeOldTableFields(settings, *added);
        }
        project.SchemaWasAltered();
        return true;
    } catch (const XmlConversionError& e) {
        if (e.hasRange && !e.element.empty()) {
            refuseOutOfRange(errors, failure, path, e, "", e.where ? placeOf(e.where, 0).line : 0);
            return false;
        }
        showReadError(errors, e.number, e.what());
    } catch (const std::exception& e) {
        ErrorInfo info = errorInfoOf(e);
        showReadError(errors, info.code, info.text);
    }
    return false;
}

}  // namespace

bool readXMLText(ProgramSettings& settings, const std::string& bytes, MyDB& project, ErrorSink& errors,
                 ReadFailure* failure, std::vector<NotUtf8Text>* notUtf8) {
    return readProject(settings, bytes, "", project, errors, failure, notUtf8);
}

bool readXML(ProgramSettings& settings, const std::string& path, MyDB& project, ErrorSink& errors,
             ReadFailure* failure, std::vector<NotUtf8Text>* notUtf8) {
    if (failure) *failure = {};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        int err = errno;
        showParseError(errors, 0, 0, std::string("the file cannot be opened (") + std::strerror(err) + ")", path);
        return false;
    }
    // Read in one piece into room made once (a large project is megabytes).
    std::string bytes;
    std::error_code sizeUnknown;
    if (const auto size = std::filesystem::file_size(path, sizeUnknown); !sizeUnknown) bytes.reserve(size);
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) bytes.append(chunk, static_cast<size_t>(in.gcount()));
    if (in.bad()) {
        showParseError(errors, 0, 0, "the file cannot be read", path);
        return false;
    }
    return readProject(settings, bytes, path, project, errors, failure, notUtf8);
}

std::string notUtf8Warning(const std::string& path, const std::vector<NotUtf8Text>& texts) {
    // One line for the project's own texts, one for each table's and each field's, in file order;
    // a file of another encoding would give a line for nearly every table and field, of which the
    // first few say what there is to say.
    constexpr size_t shownLines = 20;
    std::vector<std::pair<std::string, std::string>> lines;  // owner, its elements
    for (const NotUtf8Text& t : texts) {
        const std::string owner = !t.field.empty() ? "the field '" + t.field + "' in the table '" + t.table + "'"
                                  : !t.table.empty() ? "the table '" + t.table + "'"
                                                     : std::string("the project");
        if (lines.empty() || lines.back().first != owner) lines.emplace_back(owner, "");
        std::string& elements = lines.back().second;
        elements += (elements.empty() ? "<" : ", <") + t.element + ">";
    }
    std::string text = fileWords(path) + " has texts holding bytes that are not UTF-8:";
    for (size_t i = 0; i < lines.size() && i < shownLines; ++i)
        text += "\r\n- " + lines[i].first + ": " + lines[i].second;
    if (lines.size() > shownLines)
        text += "\r\n- and the texts of " + std::to_string(lines.size() - shownLines) + " more tables and fields";
    text += "\r\n\r\nA project file holds UTF-8 text only: saving the project writes each of these bytes as the "
            "replacement character \xEF\xBF\xBD. To keep what they stand for, retype these texts before saving, or "
            "convert the file to UTF-8 in a text editor and open it again.";
    return text;
}

std::string projectToXmlText(MyDB& p) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    placeNodesOutsideRoot(p, doc, true);
    pugi::xml_node root = doc.append_child("database");
    writeElements(optionElements(), p, root, false);
    for (MyTable& t : p.Tables) tableToXml(t, root, true);
    placeKeptNodes(p.unknownElements, root);
    placeNodesOutsideRoot(p, doc, false);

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
    // A project file reached through a link is replaced where the link leads: the link stays the
    // owner's way to the file. The file keeps its permissions (the umask may narrow them).
    std::string target = path;
    mode_t mode = 0666;
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
        if (!ec) target = resolved.string();
    }
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 0777;
    AtomicWriteResult written = writeFileAtomically(target, bytes, mode);
    if (!written.ok()) {
        showMessage(errors, "The project could not be saved to '" + path + "' (" + std::strerror(written.error) +
                        "). The file there, if any, is unchanged.",
                    MessageIcon::Critical);
        return false;
    }
    return true;
}

}  // namespace dravona
