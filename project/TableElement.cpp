#include "project/TableElement.h"

#include <cctype>
#include <sstream>
#include <unordered_map>

#include "model/TVTemplates.h"
#include "model/ModelSettings.h"
#include "base/Codecs.h"
#include "project/ErrorReport.h"
#include "project/FieldElement.h"
#include "project/ElementRules.h"
#include "project/XmlElements.h"

namespace dravona {

namespace {

using Rule = ElementRule<MyTable>;
using namespace rules;

void readParentChildrenSettings(MyTable& t, const std::string& v) {
    // As many rows as the text holds: rows the file did not have are not written back.
    DecodedRowsCols decoded = decodeRowsCols(v, -1);
    if (auto grid = std::get_if<RowsColsGrid>(&decoded)) {
        t.setParentChildrenSettings(*grid, false);
    } else if (auto items = std::get_if<std::vector<std::string>>(&decoded)) {
        // Rows of a single cell each: the child table's name.
        ParentChildrenSettings rows(items->size());
        for (size_t i = 0; i < items->size(); ++i) rows[i] = {SettingsCell((*items)[i])};
        t.setParentChildrenSettings(rows, false);
    }
    // A text without separators holds no settings.
}

}  // namespace

// The elements of a table's options in the order they are written (its fields follow them). A new
// stored property is one line here (and its member in MyTable).
const ElementDescription<MyTable>& tableElements() {
    static const ElementDescription<MyTable> description{{
        plugins(&MyTable::plugins),
        custom("name", &MyTable::name, [](const MyTable& t, pugi::xml_node e) { appendXmlElement("name", t.name, e); },
               [](MyTable& t, const std::string& v) {
                   t.name = v;
                   t.OriginalName = v;
               }),
        boolean("allowCSV", &MyTable::AllowCSV),
        boolean("allowDeleteOfParents", &MyTable::AllowDeleteOfParents),
        boolean("allowFilters", &MyTable::AllowFilters),
        boolean("filterFirst", &MyTable::FilterFirst),
        boolean("allowPrint", &MyTable::AllowPrint),
        boolean("allowMassDelete", &MyTable::AllowMassDelete),
        boolean("homepageShowCount", &MyTable::homepageShowCount),
        boolean("allowDVPrint", &MyTable::AllowDVPrint),
        boolean("allowSavingFilters", &MyTable::AllowSavingFilters),
        boolean("allowSelection", &MyTable::AllowSelection),
        boolean("hideSaveNewWhenEditing", &MyTable::HideSaveNewWhenEditing),
        boolean("allowSorting", &MyTable::AllowSorting),
        text("caption", &MyTable::Caption, true),
        text("description", &MyTable::Description, true),
        text("detailViewLabel", &MyTable::DetailViewLabel, true),
        boolean("hideTableView", &MyTable::HideTableView),
        strict16("quickSearch", &MyTable::QuickSearch),
        strict16("recordsPerPage", &MyTable::RecordsPerPage),
        text("redirectAfterInsert", &MyTable::RedirectAfterInsert, true),
        strict16("filterCount", &MyTable::FilterCount),
        // Not copied: the child links and the parent-children settings name the children of the
        // source, whose lookups point at the source, not at the copy.
        text("lstChildrenLinks", &MyTable::lstChildrenLinks).notCopied(),
        boolean("separateDV", &MyTable::separateDV),
        boolean("hideLinkHomepage", &MyTable::HideLinkHomepage),
        boolean("hideLinkNavMenu", &MyTable::HideLinkNavMenu),
        // By position, and the copy has its fields in the source's order.
        lenient16("defaultSortField", &MyTable::defaultSortField),
        text("defaultSortDirection", &MyTable::defaultSortDirection),
        // As they are held: rows a child table would get by default are not added, so a file keeps
        // the rows it had (the settings are brought into step where they are used).
        Rule{"parentChildrenSettings",
             [](const MyTable& t, pugi::xml_node e) {
                 appendXmlElement("parentChildrenSettings",
                                  encodeRowsCols(t.storedParentChildrenSettings()).value_or(""), e, true);
             },
             readParentChildrenSettings}
            .notCopied(),  // (above)
        text("tableIcon", &MyTable::tableIcon),
        lenient32("tablePaginationAlignment", &MyTable::TablePaginationAlignment),
        boolean("enableDVABFloating", &MyTable::enableDVABFloating),
        lenient16("groupID", &MyTable::groupID),
        boolean("allowHomepageAddNew", &MyTable::allowHomepageAddNew),
        text("TVTemplateID", &MyTable::TVTemplateID),
        boolean("TVTemplateHasTitle", &MyTable::TVTemplateHasTitle),
        boolean("TVTemplateHideCaptions", &MyTable::TVTemplateHideCaptions),
        text("TVTemplateImageWidth", &MyTable::TVTemplateImageWidth),
        text("TVClasses", &MyTable::TVClasses),
        text("DVClasses", &MyTable::DVClasses),
        text("technicalDocumentation", &MyTable::technicalDocumentation, true),
        text("autofocusField", &MyTable::autofocusField),
        text("recordOwner", &MyTable::recordOwner),
        // Schema changes not yet generated: read here, written only into the project file (below).
        // The original name is read after the name, which sets it first. A copy is a new table of
        // the application's database: none of the source's statements applies to it, and it has
        // no rename or key change pending.
        Rule{"alterSQL", {}, [](MyTable& t, const std::string& v) { t.AlterSQL = v; }}.notCopied(),
        Rule{"originalName", {}, [](MyTable& t, const std::string& v) { t.OriginalName = v; },
             [](const MyTable&, MyTable& t) { t.OriginalName.clear(); }},
        Rule{"pkChanged", {}, [](MyTable& t, const std::string& v) { t.pkChanged = xmlToBoolean(v); },
             [](const MyTable&, MyTable& t) { t.pkChanged = false; }},
    }, &MyTable::unknownElements};
    return description;
}

namespace {

const std::unordered_map<std::string, const Rule*>& tableReaders() {
    static const auto readers = rulesByElement(tableElements().rules);
    return readers;
}

// The text of the element's last `name` element: the name it is read with.
std::string nameOfElement(pugi::xml_node e) {
    std::string name;
    for (pugi::xml_node n : e.children("name"))
        if (isValueElement(n)) name = elementText(n);
    return name;
}

bool hasIndexElement(pugi::xml_node field) {
    for (pugi::xml_node e : field.children("index"))
        if (isValueElement(e)) return true;
    return false;
}

// Reads the element; conversion errors leave as exceptions, and so do two fields of one name
// unless `repeated` is given to hold them (nullptr is then returned).
std::unique_ptr<MyTable> readTable(pugi::xml_node root, RepeatedField* repeated, std::vector<NotUtf8Text>* notUtf8) {
    auto t = std::make_unique<MyTable>();
    const size_t before = notUtf8 ? notUtf8->size() : 0;
    // (the group's name that a copy carries is the clipboard's to read)
    readElements(tableElements(), tableReaders(), *t, root, "field", "groupName", notUtf8);
    t->joinChildLinks();
    if (t->TVTemplateID.empty()) t->TVTemplateID = TVTemplates::GetTemplate(0).ID;
    if (t->TVTemplateImageWidth.empty()) t->TVTemplateImageWidth = "25%";

    // A field keeps the index its element holds; one without gets its position. A field is known
    // by its name (one read without a name has been given one): a field with the name of another
    // field of the table is refused, since it could be neither told apart nor written back as a
    // field of its own.
    int index = 0;
    // the element and number each field was read from, by its name as written
    std::unordered_map<std::string, std::pair<pugi::xml_node, int>> readFrom;
    for (pugi::xml_node fe : root.children("field")) {
        std::unique_ptr<MyField> read;
        try {
            read = xmlNodeToField(fe, notUtf8);
        } catch (XmlConversionError& e) {
            if (e.field.empty()) e.field = xmlSafeText(nameOfElement(fe));
            throw;
        }
        // (compared as written: a character that no XML file can hold is left out)
        const std::string written = xmlSafeText(read->name);
        if (auto first = readFrom.find(written); first != readFrom.end()) {
            if (!repeated)
                throw XmlConversionError(errKeyInUse, "the table '" + t->name + "' has two fields named '" + read->name + "'");
            *repeated = {t->name, read->name, first->second.first, fe, first->second.second, index + 1};
            return nullptr;
        }
        readFrom.emplace(written, std::make_pair(fe, index + 1));
        MyField* f = t->Fields.AddField(std::move(read), 0);
        f->Owner = t.get();
        if (!hasIndexElement(fe)) f->Index = index;
        ++index;
    }
    if (notUtf8)
        for (size_t i = before; i < notUtf8->size(); ++i) (*notUtf8)[i].table = xmlSafeText(t->name);
    return t;
}

}  // namespace

pugi::xml_node tableToXml(MyTable& t, pugi::xml_node parent, bool withPendingChanges) {
    pugi::xml_node e = parent.append_child("table");
    writeElements(tableElements(), t, e, false);
    if (withPendingChanges) {
        if (!t.AlterSQL.empty()) appendXmlElement("alterSQL", t.AlterSQL, e, true);
        if (!t.OriginalName.empty() && t.OriginalName != t.name) appendXmlElement("originalName", t.OriginalName, e);
        if (t.pkChanged) appendXmlElement("pkChanged", t.pkChanged, e);
    }
    for (MyField& f : t.Fields) fieldToXml(f, e);
    placeKeptNodes(t.unknownElements, e);
    return e;
}

std::string tableToXmlText(MyTable& table) {
    pugi::xml_document doc;
    tableToXml(table, doc);
    std::ostringstream out;
    doc.document_element().print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

std::unique_ptr<MyTable> xmlNodeToTable(pugi::xml_node element, ErrorSink& errors, bool* rejected,
                                        RepeatedField* repeated, XmlConversionError* outOfRange,
                                        std::vector<NotUtf8Text>* notUtf8) {
    if (rejected) *rejected = false;
    try {
        return readTable(element, repeated, notUtf8);
    } catch (XmlConversionError& e) {
        if (e.table.empty()) e.table = xmlSafeText(nameOfElement(element));
        if (outOfRange && e.hasRange) {
            *outOfRange = e;
        } else {
            // The element, its table and field and the value, so that the person can find it.
            std::string text = "Error " + std::to_string(e.number) + " (" + e.what() +
                               ") in procedure xmlToTable of Module XMLProjectReader";
            if (!e.element.empty()) {
                std::string place = conversionErrorPlace(e);
                place[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(place[0])));
                text += "\r\n\r\n" + place;
                text += e.hasRange ? ", which is not " + conversionErrorRange(e) + "." : ".";
            }
            showMessage(errors, text);
        }
    } catch (const std::exception& e) {
        ErrorInfo info = errorInfoOf(e);
        showMessage(errors, "Error " + std::to_string(info.code) + " (" + info.text +
                    ") in procedure xmlToTable of Module XMLProjectReader");
    }
    if (rejected) *rejected = true;
    return nullptr;
}

std::unique_ptr<MyTable> xmlToTable(const std::string& text, ErrorSink& errors) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), projectParseOptions)) return nullptr;
    pugi::xml_node root = doc.document_element();
    if (!root || std::string(root.name()) != "table") return nullptr;
    return xmlNodeToTable(root, errors);
}

}  // namespace dravona
