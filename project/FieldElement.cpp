#include "project/FieldElement.h"

#include <random>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "model/ModelSettings.h"
#include "project/ElementRules.h"
#include "project/XmlElements.h"

namespace dravona {

namespace {

using Rule = ElementRule<MyField>;
using namespace rules;

// A whole number kept within 0 to 3; `otherwise` for one outside.
Rule choice(const char* element, int MyField::*member, int otherwise) {
    return {element, [=](const MyField& f, pugi::xml_node e) { appendXmlElement(element, f.*member, e); },
            [=](MyField& f, const std::string& t) {
                const int v = xmlToInt16(xmlLenientNumber(t));
                f.*member = (v < 0 || v > 3) ? otherwise : v;
            }};
}

// The elements of a field in the order they are written; the reader takes them in any order. A
// new stored property is one line here (and its member in MyField).
const std::vector<Rule>& fieldElementRules() {
    static const std::vector<Rule> all = {
        text("caption", &MyField::Caption, true),
        text("description", &MyField::Description, true),
        text("name", &MyField::name),
        {"dataType", [](const MyField& f, pugi::xml_node e) { appendXmlElement("dataType", f.pDataType, e); },
         [](MyField& f, const std::string& t) {
             int code = xmlToInt32(xmlLenientNumber(t));
             // 0 is a field's zero value (no type chosen yet) and reads back as it was written.
             if (code != 0 && (code < dtTinyInt || code > dtLongText))
                 throw XmlConversionError(errInvalidValue, "Unknown data type '" + t + "'");
             f.pDataType = code;
         }},
        lenient16("length", &MyField::pLength),
        lenient16("precision", &MyField::pPrecision),
        boolean("autoIncrement", &MyField::pAutoIncrement),
        boolean("binary", &MyField::pBinary),
        // As held: rules that make a field not required (auto-increment, read-only, hidden in the
        // detail view) leave the setting for when they no longer apply.
        boolean("notNull", &MyField::pNotNull),
        boolean("primaryKey", &MyField::pPrimaryKey),
        boolean("unique", &MyField::pUnique),
        boolean("unsigned", &MyField::pUnsigned),
        boolean("showColumnSum", &MyField::ShowColumnSum),
        boolean("zeroFill", &MyField::pZeroFill),
        text("default", &MyField::pDefault, true),
        lenient16("columnWidth", &MyField::ColumnWidth),
        boolean("forcedWidth", &MyField::forcedWidth),
        lenient16("maxLengthInTableView", &MyField::pNumChars),
        boolean("allowImageUpload", &MyField::pAllowImageUpload),
        boolean("tableImage", &MyField::pTableImage),
        boolean("thumbTVFullsize", &MyField::thumbTVFullsize),
        boolean("thumbTVZoom", &MyField::thumbTVZoom),
        lenient16("thumbTVHeight", &MyField::thumbTVHeight),
        lenient16("thumbTVWidth", &MyField::thumbTVWidth),
        boolean("detailImage", &MyField::pDetailImage),
        boolean("thumbDVFullsize", &MyField::thumbDVFullsize),
        boolean("thumbDVZoom", &MyField::thumbDVZoom),
        lenient16("thumbDVHeight", &MyField::thumbDVHeight),
        lenient16("thumbDVWidth", &MyField::thumbDVWidth),
        boolean("tableLink", &MyField::pTableLink),
        boolean("detailLink", &MyField::pDetailLink),
        lenient32("maxUploadSize", &MyField::pMaxUploadSize),
        {"allowedFileTypes",
         [](const MyField& f, pugi::xml_node e) { appendXmlElement("allowedFileTypes", f.pUploadFileTypes, e); },
         [](MyField& f, const std::string& t) {
             f.pUploadFileTypes = t == "jpg|jpeg|gif|png" ? "jpg|jpeg|gif|png|webp" : t;
         }},
        boolean("deleteFiles", &MyField::pDeleteFiles),
        boolean("noFileRename", &MyField::pNoFileRename),
        text("parentCaptionField", &MyField::ParentCaptionField),
        text("parentCaptionField2", &MyField::ParentCaptionField2),
        text("parentCaptionSeparator", &MyField::ParentCaptionSeparator, true),
        text("parentIDField", &MyField::ParentIDField),
        text("parentTable", &MyField::ParentTable),
        boolean("useDefaultDVSQL", &MyField::useDefaultDVSQL),
        text("customDVSQL", &MyField::customDVSQL, true),
        boolean("inheritPermissions", &MyField::inheritPermissions),
        boolean("autoFill", &MyField::AutoFill),
        text("CSValueList", &MyField::CSValueList, true),
        choice("CSValueListType", &MyField::CSValueListType, 0),
        choice("parentDVLink", &MyField::parentDVLink, 1),
        boolean("hidden", &MyField::pHidden),
        boolean("hideInDetailView", &MyField::pHideInDetailView),
        boolean("notFiltered", &MyField::pNotFiltered),
        boolean("readOnly", &MyField::pReadOnly),
        lenient16("index", &MyField::Index),
        boolean("textarea", &MyField::pTextarea),
        boolean("htmlarea", &MyField::pHTMLarea),
        lenient16("linkBehavior", &MyField::pLinkBehavior),
        lenient16("linkDisplay", &MyField::pLinkDisplay),
        text("linkDisplayField", &MyField::pLinkDisplayField),
        boolean("checkBox", &MyField::pCheckBox),
        lenient16("dataFormat", &MyField::dataFormat, true),
        boolean("lookupRadio", &MyField::lookupRadio),
        text("filterBy", &MyField::FilterBy),
        text("alignmentTV", &MyField::alignmentTV),
        text("embed", &MyField::embed),
        lenient16("embedDVWidth", &MyField::embedDVWidth),
        lenient16("embedDVHeight", &MyField::embedDVHeight),
        lenient16("embedTVWidth", &MyField::embedTVWidth),
        lenient16("embedTVHeight", &MyField::embedTVHeight),
        {"calculatedField",
         [](const MyField& f, pugi::xml_node e) {
             appendXmlElement("calculatedField", f.calculatedField && f.canBeCalulatedField(), e);
         },
         [](MyField& f, const std::string& t) { f.calculatedField = xmlToBoolean(t); }},
        text("calculatedFieldSQL", &MyField::calculatedFieldSQL, true),
        text("technicalDocumentation", &MyField::technicalDocumentation, true),
        // Last, read after every property that decides whether the field can have limits. A limit
        // that was not given stays empty: reading fills in the type's bound again.
        {"minValue",
         [](const MyField& f, pugi::xml_node e) {
             appendXmlElement("minValue", f.minValueGiven ? f.minValueCaption() : std::string(), e);
         },
         [](MyField& f, const std::string& t) { f.setMinValue(t); }},
        {"maxValue",
         [](const MyField& f, pugi::xml_node e) {
             appendXmlElement("maxValue", f.maxValueGiven ? f.maxValueCaption() : std::string(), e);
         },
         [](MyField& f, const std::string& t) { f.setMaxValue(t); }},
    };
    return all;
}

const std::unordered_map<std::string, const Rule*>& fieldReaders() {
    static const auto readers = rulesByElement(fieldElementRules());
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
    writeElements(fieldElementRules(), f, e);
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
            if (it != readers.end()) it->second->read(*f, elementText(child));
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
