#include "project/TableElement.h"

#include <functional>
#include <sstream>
#include <unordered_map>

#include "model/TVTemplates.h"
#include "model/ModelSettings.h"
#include "base/Codecs.h"
#include "project/ErrorReport.h"
#include "project/FieldElement.h"
#include "project/XmlElements.h"

namespace dravona {

namespace {

using Setter = std::function<void(MyTable&, const std::string&)>;

Setter text(std::string MyTable::*member) {
    return [member](MyTable& t, const std::string& v) { t.*member = v; };
}
Setter boolean(bool MyTable::*member) {
    return [member](MyTable& t, const std::string& v) { t.*member = xmlToBoolean(v); };
}
Setter strict16(int MyTable::*member) {
    return [member](MyTable& t, const std::string& v) { t.*member = xmlToInt16(xmlStrictNumber(v)); };
}
Setter lenient16(int MyTable::*member) {
    return [member](MyTable& t, const std::string& v) { t.*member = xmlToInt16(xmlLenientNumber(v)); };
}
Setter lenient32(int MyTable::*member) {
    return [member](MyTable& t, const std::string& v) { t.*member = xmlToInt32(xmlLenientNumber(v)); };
}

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

const std::unordered_map<std::string, Setter>& tableReaders() {
    static const std::unordered_map<std::string, Setter> readers = {
        {"name", [](MyTable& t, const std::string& v) { t.name = v; t.OriginalName = v; }},
        {"allowCSV", boolean(&MyTable::AllowCSV)},
        {"allowDeleteOfParents", boolean(&MyTable::AllowDeleteOfParents)},
        {"allowFilters", boolean(&MyTable::AllowFilters)},
        {"filterFirst", boolean(&MyTable::FilterFirst)},
        {"allowPrint", boolean(&MyTable::AllowPrint)},
        {"allowMassDelete", boolean(&MyTable::AllowMassDelete)},
        {"homepageShowCount", boolean(&MyTable::homepageShowCount)},
        {"allowDVPrint", boolean(&MyTable::AllowDVPrint)},
        {"allowSavingFilters", boolean(&MyTable::AllowSavingFilters)},
        {"allowSelection", boolean(&MyTable::AllowSelection)},
        {"hideSaveNewWhenEditing", boolean(&MyTable::HideSaveNewWhenEditing)},
        {"allowSorting", boolean(&MyTable::AllowSorting)},
        {"caption", text(&MyTable::Caption)},
        {"description", text(&MyTable::Description)},
        {"detailViewLabel", text(&MyTable::DetailViewLabel)},
        {"hideTableView", boolean(&MyTable::HideTableView)},
        {"quickSearch", strict16(&MyTable::QuickSearch)},
        {"recordsPerPage", strict16(&MyTable::RecordsPerPage)},
        {"redirectAfterInsert", text(&MyTable::RedirectAfterInsert)},
        {"filterCount", strict16(&MyTable::FilterCount)},
        {"lstChildrenLinks", text(&MyTable::lstChildrenLinks)},
        {"separateDV", boolean(&MyTable::separateDV)},
        {"hideLinkHomepage", boolean(&MyTable::HideLinkHomepage)},
        {"hideLinkNavMenu", boolean(&MyTable::HideLinkNavMenu)},
        {"defaultSortField", lenient16(&MyTable::defaultSortField)},
        {"defaultSortDirection", text(&MyTable::defaultSortDirection)},
        {"parentChildrenSettings", readParentChildrenSettings},
        {"tableIcon", text(&MyTable::tableIcon)},
        {"tablePaginationAlignment", lenient32(&MyTable::TablePaginationAlignment)},
        {"enableDVABFloating", boolean(&MyTable::enableDVABFloating)},
        {"groupID", lenient16(&MyTable::groupID)},
        {"allowHomepageAddNew", boolean(&MyTable::allowHomepageAddNew)},
        {"TVTemplateID", text(&MyTable::TVTemplateID)},
        {"TVTemplateHasTitle", boolean(&MyTable::TVTemplateHasTitle)},
        {"TVTemplateHideCaptions", boolean(&MyTable::TVTemplateHideCaptions)},
        {"TVTemplateImageWidth", text(&MyTable::TVTemplateImageWidth)},
        {"TVClasses", text(&MyTable::TVClasses)},
        {"DVClasses", text(&MyTable::DVClasses)},
        {"technicalDocumentation", text(&MyTable::technicalDocumentation)},
        {"autofocusField", text(&MyTable::autofocusField)},
        {"recordOwner", text(&MyTable::recordOwner)},
        // Schema changes not yet generated (after the name, which sets OriginalName first).
        {"alterSQL", text(&MyTable::AlterSQL)},
        {"originalName", text(&MyTable::OriginalName)},
        {"pkChanged", boolean(&MyTable::pkChanged)},
    };
    return readers;
}

bool hasIndexElement(pugi::xml_node field) {
    for (pugi::xml_node e : field.children("index"))
        if (isValueElement(e)) return true;
    return false;
}

// Reads the element; conversion errors leave as exceptions.
std::unique_ptr<MyTable> readTable(pugi::xml_node root) {
    auto t = std::make_unique<MyTable>();
    const auto& readers = tableReaders();
    for (pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string name = child.name();
        if (name == "field") continue;
        if (name == "plugins") {
            auto kept = std::make_shared<pugi::xml_document>();
            kept->append_copy(child);
            t->plugins = std::move(kept);
        } else if (isValueElement(child)) {
            auto it = readers.find(name);
            if (it != readers.end()) it->second(*t, elementText(child));
        }
    }
    t->joinChildLinks();
    if (t->TVTemplateID.empty()) t->TVTemplateID = TVTemplates::GetTemplate(0).ID;
    if (t->TVTemplateImageWidth.empty()) t->TVTemplateImageWidth = "25%";

    // A field keeps the index its element holds; one without gets its position.
    int index = 0;
    for (pugi::xml_node fe : root.children("field")) {
        MyField* f = t->Fields.AddField(xmlNodeToField(fe), 0);
        f->Owner = t.get();
        if (!hasIndexElement(fe)) f->Index = index;
        ++index;
    }
    return t;
}

}  // namespace

pugi::xml_node tableToXml(MyTable& t, pugi::xml_node parent, bool withPendingChanges) {
    // The settings as they are held: rows a child table would get by default are not added, so a
    // file keeps the rows it had (the settings are brought into step where they are used).
    const std::string childrenSettings = encodeRowsCols(t.storedParentChildrenSettings()).value_or("");
    pugi::xml_node e = parent.append_child("table");
    if (t.plugins && t.plugins->document_element()) e.append_copy(t.plugins->document_element());
    appendXmlElement("name", t.name, e);
    appendXmlElement("allowCSV", t.AllowCSV, e);
    appendXmlElement("allowDeleteOfParents", t.AllowDeleteOfParents, e);
    appendXmlElement("allowFilters", t.AllowFilters, e);
    appendXmlElement("filterFirst", t.FilterFirst, e);
    appendXmlElement("allowPrint", t.AllowPrint, e);
    appendXmlElement("allowMassDelete", t.AllowMassDelete, e);
    appendXmlElement("homepageShowCount", t.homepageShowCount, e);
    appendXmlElement("allowDVPrint", t.AllowDVPrint, e);
    appendXmlElement("allowSavingFilters", t.AllowSavingFilters, e);
    appendXmlElement("allowSelection", t.AllowSelection, e);
    appendXmlElement("hideSaveNewWhenEditing", t.HideSaveNewWhenEditing, e);
    appendXmlElement("allowSorting", t.AllowSorting, e);
    appendXmlElement("caption", t.Caption, e, true);
    appendXmlElement("description", t.Description, e, true);
    appendXmlElement("detailViewLabel", t.DetailViewLabel, e, true);
    appendXmlElement("hideTableView", t.HideTableView, e);
    appendXmlElement("quickSearch", t.QuickSearch, e);
    appendXmlElement("recordsPerPage", t.RecordsPerPage, e);
    appendXmlElement("redirectAfterInsert", t.RedirectAfterInsert, e, true);
    appendXmlElement("filterCount", t.FilterCount, e);
    appendXmlElement("lstChildrenLinks", t.lstChildrenLinks, e);
    appendXmlElement("separateDV", t.separateDV, e);
    appendXmlElement("hideLinkHomepage", t.HideLinkHomepage, e);
    appendXmlElement("hideLinkNavMenu", t.HideLinkNavMenu, e);
    appendXmlElement("defaultSortField", t.defaultSortField, e);
    appendXmlElement("defaultSortDirection", t.defaultSortDirection, e);
    appendXmlElement("parentChildrenSettings", childrenSettings, e, true);
    appendXmlElement("tableIcon", t.tableIcon, e);
    appendXmlElement("tablePaginationAlignment", t.TablePaginationAlignment, e);
    appendXmlElement("enableDVABFloating", t.enableDVABFloating, e);
    appendXmlElement("groupID", t.groupID, e);
    appendXmlElement("allowHomepageAddNew", t.allowHomepageAddNew, e);
    appendXmlElement("TVTemplateID", t.TVTemplateID, e);
    appendXmlElement("TVTemplateHasTitle", t.TVTemplateHasTitle, e);
    appendXmlElement("TVTemplateHideCaptions", t.TVTemplateHideCaptions, e);
    appendXmlElement("TVTemplateImageWidth", t.TVTemplateImageWidth, e);
    appendXmlElement("TVClasses", t.TVClasses, e);
    appendXmlElement("DVClasses", t.DVClasses, e);
    appendXmlElement("technicalDocumentation", t.technicalDocumentation, e, true);
    appendXmlElement("autofocusField", t.autofocusField, e);
    appendXmlElement("recordOwner", t.recordOwner, e);
    if (withPendingChanges) {
        if (!t.AlterSQL.empty()) appendXmlElement("alterSQL", t.AlterSQL, e, true);
        if (!t.OriginalName.empty() && t.OriginalName != t.name) appendXmlElement("originalName", t.OriginalName, e);
        if (t.pkChanged) appendXmlElement("pkChanged", t.pkChanged, e);
    }
    for (MyField& f : t.Fields) fieldToXml(f, e);
    return e;
}

std::string tableToXmlText(MyTable& table) {
    pugi::xml_document doc;
    tableToXml(table, doc);
    std::ostringstream out;
    doc.document_element().print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

std::unique_ptr<MyTable> xmlNodeToTable(pugi::xml_node element, ErrorSink& errors, bool* rejected) {
    if (rejected) *rejected = false;
    try {
        return readTable(element);
    } catch (const XmlConversionError& e) {
        showMessage(errors, "Error " + std::to_string(e.number) + " (" + e.what() +
                    ") in procedure xmlToTable of Module XMLProjectReader");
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
    if (!doc.load_buffer(text.data(), text.size())) return nullptr;
    pugi::xml_node root = doc.document_element();
    if (!root || std::string(root.name()) != "table") return nullptr;
    return xmlNodeToTable(root, errors);
}

}  // namespace dravona
