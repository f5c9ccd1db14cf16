#include "project/FieldElement.h"

#include <functional>
#include <random>
#include <sstream>
#include <unordered_map>

#include "model/ModelSettings.h"
#include "project/XmlElements.h"

namespace dravona {

namespace {

using Setter = std::function<void(MyField&, const std::string&)>;

Setter text(std::string MyField::*member) {
    return [member](MyField& f, const std::string& t) { f.*member = t; };
}
Setter boolean(bool MyField::*member) {
    return [member](MyField& f, const std::string& t) { f.*member = xmlToBoolean(t); };
}
Setter int16(int MyField::*member) {
    return [member](MyField& f, const std::string& t) { f.*member = xmlToInt16(xmlLenientNumber(t)); };
}
Setter int32(int MyField::*member) {
    return [member](MyField& f, const std::string& t) { f.*member = xmlToInt32(xmlLenientNumber(t)); };
}

const std::unordered_map<std::string, Setter>& fieldReaders() {
    static const std::unordered_map<std::string, Setter> readers = {
        {"caption", text(&MyField::Caption)},
        {"description", text(&MyField::Description)},
        {"name", text(&MyField::name)},
        {"dataType",
         [](MyField& f, const std::string& t) {
             int code = xmlToInt32(xmlLenientNumber(t));
             // 0 is a field's zero value (no type chosen yet) and reads back as it was written.
             if (code != 0 && (code < dtTinyInt || code > dtLongText))
                 throw XmlConversionError(errInvalidValue, "Unknown data type '" + t + "'");
             f.pDataType = code;
         }},
        {"length", int16(&MyField::pLength)},
        {"precision", int16(&MyField::pPrecision)},
        {"autoIncrement", boolean(&MyField::pAutoIncrement)},
        {"binary", boolean(&MyField::pBinary)},
        {"notNull", boolean(&MyField::pNotNull)},
        {"primaryKey", boolean(&MyField::pPrimaryKey)},
        {"unique", boolean(&MyField::pUnique)},
        {"unsigned", boolean(&MyField::pUnsigned)},
        {"showColumnSum", boolean(&MyField::ShowColumnSum)},
        {"zeroFill", boolean(&MyField::pZeroFill)},
        {"default", text(&MyField::pDefault)},
        {"columnWidth", int16(&MyField::ColumnWidth)},
        {"forcedWidth", boolean(&MyField::forcedWidth)},
        {"maxLengthInTableView", int16(&MyField::pNumChars)},
        {"allowImageUpload", boolean(&MyField::pAllowImageUpload)},
        {"tableImage", boolean(&MyField::pTableImage)},
        {"thumbTVFullsize", boolean(&MyField::thumbTVFullsize)},
        {"thumbTVZoom", boolean(&MyField::thumbTVZoom)},
        {"thumbTVHeight", int16(&MyField::thumbTVHeight)},
        {"thumbTVWidth", int16(&MyField::thumbTVWidth)},
        {"detailImage", boolean(&MyField::pDetailImage)},
        {"thumbDVFullsize", boolean(&MyField::thumbDVFullsize)},
        {"thumbDVZoom", boolean(&MyField::thumbDVZoom)},
        {"thumbDVHeight", int16(&MyField::thumbDVHeight)},
        {"thumbDVWidth", int16(&MyField::thumbDVWidth)},
        {"tableLink", boolean(&MyField::pTableLink)},
        {"detailLink", boolean(&MyField::pDetailLink)},
        {"maxUploadSize", int32(&MyField::pMaxUploadSize)},
        {"allowedFileTypes",
         [](MyField& f, const std::string& t) {
             f.pUploadFileTypes = t == "jpg|jpeg|gif|png" ? "jpg|jpeg|gif|png|webp" : t;
         }},
        {"deleteFiles", boolean(&MyField::pDeleteFiles)},
        {"noFileRename", boolean(&MyField::pNoFileRename)},
        {"parentCaptionField", text(&MyField::ParentCaptionField)},
        {"parentCaptionField2", text(&MyField::ParentCaptionField2)},
        {"parentCaptionSeparator", text(&MyField::ParentCaptionSeparator)},
        {"parentIDField", text(&MyField::ParentIDField)},
        {"parentTable", text(&MyField::ParentTable)},
        {"useDefaultDVSQL", boolean(&MyField::useDefaultDVSQL)},
        {"customDVSQL", text(&MyField::customDVSQL)},
        {"inheritPermissions", boolean(&MyField::inheritPermissions)},
        {"autoFill", boolean(&MyField::AutoFill)},
        {"CSValueList", text(&MyField::CSValueList)},
        {"CSValueListType",
         [](MyField& f, const std::string& t) {
             int v = xmlToInt16(xmlLenientNumber(t));
             f.CSValueListType = (v < 0 || v > 3) ? 0 : v;
         }},
        {"parentDVLink",
         [](MyField& f, const std::string& t) {
             int v = xmlToInt16(xmlLenientNumber(t));
             f.parentDVLink = (v < 0 || v > 3) ? 1 : v;
         }},
        {"hidden", boolean(&MyField::pHidden)},
        {"hideInDetailView", boolean(&MyField::pHideInDetailView)},
        {"notFiltered", boolean(&MyField::pNotFiltered)},
        {"readOnly", boolean(&MyField::pReadOnly)},
        {"textarea", boolean(&MyField::pTextarea)},
        {"htmlarea", boolean(&MyField::pHTMLarea)},
        {"linkBehavior", int16(&MyField::pLinkBehavior)},
        {"linkDisplay", int16(&MyField::pLinkDisplay)},
        {"linkDisplayField", text(&MyField::pLinkDisplayField)},
        {"checkBox", boolean(&MyField::pCheckBox)},
        {"dataFormat", int16(&MyField::dataFormat)},
        {"lookupRadio", boolean(&MyField::lookupRadio)},
        {"filterBy", text(&MyField::FilterBy)},
        {"alignmentTV", text(&MyField::alignmentTV)},
        {"embed", text(&MyField::embed)},
        {"embedDVWidth", int16(&MyField::embedDVWidth)},
        {"embedDVHeight", int16(&MyField::embedDVHeight)},
        {"embedTVWidth", int16(&MyField::embedTVWidth)},
        {"embedTVHeight", int16(&MyField::embedTVHeight)},
        {"calculatedField", boolean(&MyField::calculatedField)},
        {"calculatedFieldSQL", text(&MyField::calculatedFieldSQL)},
        {"technicalDocumentation", text(&MyField::technicalDocumentation)},
        {"index", int16(&MyField::Index)},
        {"minValue", [](MyField& f, const std::string& t) { f.setMinValue(t); }},
        {"maxValue", [](MyField& f, const std::string& t) { f.setMaxValue(t); }},
    };
    return readers;
}

std::string randomFieldName() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(1001, 1999);
    return "field_" + std::to_string(pick(generator));
}

}  // namespace

pugi::xml_node fieldToXml(const MyField& f, pugi::xml_node parent) {
    pugi::xml_node e = parent.append_child("field");
    if (f.plugins && f.plugins->document_element()) e.append_copy(f.plugins->document_element());
    appendXmlElement("caption", f.Caption, e, true);
    appendXmlElement("description", f.Description, e, true);
    appendXmlElement("name", f.name, e);
    appendXmlElement("dataType", f.pDataType, e);
    appendXmlElement("length", f.pLength, e);
    appendXmlElement("precision", f.pPrecision, e);
    appendXmlElement("autoIncrement", f.pAutoIncrement, e);
    appendXmlElement("binary", f.pBinary, e);
    // As held: rules that make a field not required (auto-increment, read-only, hidden in the
    // detail view) leave the setting for when they no longer apply.
    appendXmlElement("notNull", f.pNotNull, e);
    appendXmlElement("primaryKey", f.pPrimaryKey, e);
    appendXmlElement("unique", f.pUnique, e);
    appendXmlElement("unsigned", f.pUnsigned, e);
    appendXmlElement("showColumnSum", f.ShowColumnSum, e);
    appendXmlElement("zeroFill", f.pZeroFill, e);
    appendXmlElement("default", f.pDefault, e, true);
    appendXmlElement("columnWidth", f.ColumnWidth, e);
    appendXmlElement("forcedWidth", f.forcedWidth, e);
    appendXmlElement("maxLengthInTableView", f.pNumChars, e);
    appendXmlElement("allowImageUpload", f.pAllowImageUpload, e);
    appendXmlElement("tableImage", f.pTableImage, e);
    appendXmlElement("thumbTVFullsize", f.thumbTVFullsize, e);
    appendXmlElement("thumbTVZoom", f.thumbTVZoom, e);
    appendXmlElement("thumbTVHeight", f.thumbTVHeight, e);
    appendXmlElement("thumbTVWidth", f.thumbTVWidth, e);
    appendXmlElement("detailImage", f.pDetailImage, e);
    appendXmlElement("thumbDVFullsize", f.thumbDVFullsize, e);
    appendXmlElement("thumbDVZoom", f.thumbDVZoom, e);
    appendXmlElement("thumbDVHeight", f.thumbDVHeight, e);
    appendXmlElement("thumbDVWidth", f.thumbDVWidth, e);
    appendXmlElement("tableLink", f.pTableLink, e);
    appendXmlElement("detailLink", f.pDetailLink, e);
    appendXmlElement("maxUploadSize", f.pMaxUploadSize, e);
    appendXmlElement("allowedFileTypes", f.pUploadFileTypes, e);
    appendXmlElement("deleteFiles", f.pDeleteFiles, e);
    appendXmlElement("noFileRename", f.pNoFileRename, e);
    appendXmlElement("parentCaptionField", f.ParentCaptionField, e);
    appendXmlElement("parentCaptionField2", f.ParentCaptionField2, e);
    appendXmlElement("parentCaptionSeparator", f.ParentCaptionSeparator, e, true);
    appendXmlElement("parentIDField", f.ParentIDField, e);
    appendXmlElement("parentTable", f.ParentTable, e);
    appendXmlElement("useDefaultDVSQL", f.useDefaultDVSQL, e);
    appendXmlElement("customDVSQL", f.customDVSQL, e, true);
    appendXmlElement("inheritPermissions", f.inheritPermissions, e);
    appendXmlElement("autoFill", f.AutoFill, e);
    appendXmlElement("CSValueList", f.CSValueList, e, true);
    appendXmlElement("CSValueListType", f.CSValueListType, e);
    appendXmlElement("parentDVLink", f.parentDVLink, e);
    appendXmlElement("hidden", f.pHidden, e);
    appendXmlElement("hideInDetailView", f.pHideInDetailView, e);
    appendXmlElement("notFiltered", f.pNotFiltered, e);
    appendXmlElement("readOnly", f.pReadOnly, e);
    appendXmlElement("index", f.Index, e);
    appendXmlElement("textarea", f.pTextarea, e);
    appendXmlElement("htmlarea", f.pHTMLarea, e);
    appendXmlElement("linkBehavior", f.pLinkBehavior, e);
    appendXmlElement("linkDisplay", f.pLinkDisplay, e);
    appendXmlElement("linkDisplayField", f.pLinkDisplayField, e);
    appendXmlElement("checkBox", f.pCheckBox, e);
    appendXmlElement("dataFormat", f.dataFormat, e, true);
    appendXmlElement("lookupRadio", f.lookupRadio, e);
    appendXmlElement("filterBy", f.FilterBy, e);
    appendXmlElement("alignmentTV", f.alignmentTV, e);
    appendXmlElement("embed", f.embed, e);
    appendXmlElement("embedDVWidth", f.embedDVWidth, e);
    appendXmlElement("embedDVHeight", f.embedDVHeight, e);
    appendXmlElement("embedTVWidth", f.embedTVWidth, e);
    appendXmlElement("embedTVHeight", f.embedTVHeight, e);
    appendXmlElement("calculatedField", f.calculatedField && f.canBeCalulatedField(), e);
    appendXmlElement("calculatedFieldSQL", f.calculatedFieldSQL, e, true);
    appendXmlElement("technicalDocumentation", f.technicalDocumentation, e, true);
    // A limit that was not given stays empty: reading fills in the type's bound again.
    appendXmlElement("minValue", f.minValueGiven ? f.minValueCaption() : std::string(), e);
    appendXmlElement("maxValue", f.maxValueGiven ? f.maxValueCaption() : std::string(), e);
    return e;
}

std::string fieldToXmlText(const MyField& field) {
    pugi::xml_document doc;
    fieldToXml(field, doc);
    std::ostringstream out;
    doc.document_element().print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

std::unique_ptr<MyField> xmlNodeToField(pugi::xml_node root) {
    auto f = std::make_unique<MyField>();
    f->parentDVLink = 1;
    const auto& readers = fieldReaders();
    for (pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string name = child.name();
        if (name == "plugins") {
            // Kept whatever it holds: it belongs to the plug-ins, not to us.
            auto kept = std::make_shared<pugi::xml_document>();
            kept->append_copy(child);
            f->plugins = std::move(kept);
        } else if (isValueElement(child)) {
            auto it = readers.find(name);
            if (it != readers.end()) it->second(*f, elementText(child));
        }
    }
    f->fixMinMaxValues();
    if (f->name.empty()) f->name = randomFieldName();
    return f;
}

std::unique_ptr<MyField> xmlToField(const std::string& text) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return nullptr;
    pugi::xml_node root = doc.document_element();
    if (!root || std::string(root.name()) != "field") return nullptr;
    return xmlNodeToField(root);
}

}  // namespace dravona
