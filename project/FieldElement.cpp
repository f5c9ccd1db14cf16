#include "project/FieldElement.h"

#include <random>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "model/ModelSettings.h"
#include "base/CharacterReferences.h"
#include "model/ModelText.h"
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
            },
            assignMember(member)};
}

}  // namespace

// The elements of a field in the order they are written; the reader takes them in any order. A
// new stored property is one line here (and its member in MyField).
const ElementDescription<MyField>& fieldElements() {
    static const ElementDescription<MyField> description{{
        plugins(&MyField::plugins),
        text("caption", &MyField::Caption, true).copied(CopyWhen::FullCopy),
        text("description", &MyField::Description, true),
        // A target whose name equals the source's in another letter case keeps its own case.
        text("name", &MyField::name)
            .copiedBy([](const MyField& s, MyField& t) {
                if (modeltext::toLower(s.name) != modeltext::toLower(t.name)) t.name = s.name;
            })
            .copied(CopyWhen::FullCopy),
        custom("dataType", &MyField::pDataType,
               [](const MyField& f, pugi::xml_node e) { appendXmlElement("dataType", f.pDataType, e); },
               [](MyField& f, const std::string& t) {
                   int code = xmlToInt32(xmlLenientNumber(t));
                   // 0 is a field's zero value (no type chosen yet) and reads back as it was written.
                   if (code != 0 && (code < dtTinyInt || code > dtLongText))
                       throw XmlConversionError(errInvalidValue, "Unknown data type '" + t + "'");
                   f.pDataType = code;
               }),
        lenient16("length", &MyField::pLength),
        lenient16("precision", &MyField::pPrecision),
        boolean("autoIncrement", &MyField::pAutoIncrement),
        boolean("binary", &MyField::pBinary),
        // As held: rules that make a field not required (auto-increment, read-only, hidden in the
        // detail view) leave the setting for when they no longer apply.
        boolean("notNull", &MyField::pNotNull),
        boolean("primaryKey", &MyField::pPrimaryKey).copied(CopyWhen::FullCopy),
        boolean("unique", &MyField::pUnique),
        boolean("unsigned", &MyField::pUnsigned),
        boolean("showColumnSum", &MyField::ShowColumnSum),
        boolean("zeroFill", &MyField::pZeroFill),
        // The text as typed. A file of earlier versions may hold the characters above code 127 as
        // numeric references (as its generator wrote them): they are read as the characters they name.
        [] {
            Rule r = custom("default", &MyField::pDefault,
                            [](const MyField& f, pugi::xml_node e) { appendXmlElement("default", f.pDefault, e, true); },
                            [](MyField& f, const std::string& t) { f.pDefault = nonAsciiReferencesDecoded(t); });
            r.markupIsText = true;
            return r;
        }(),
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
        custom("allowedFileTypes", &MyField::pUploadFileTypes,
               // A field without uploads has no file types: opening a project clears them, so a
               // project saved from the window reads back as it was saved.
               [](const MyField& f, pugi::xml_node e) {
                   appendXmlElement("allowedFileTypes", f.pAllowImageUpload ? f.pUploadFileTypes : std::string(), e);
               },
               [](MyField& f, const std::string& t) {
                   f.pUploadFileTypes = t == "jpg|jpeg|gif|png" ? "jpg|jpeg|gif|png|webp" : t;
               }),
        boolean("deleteFiles", &MyField::pDeleteFiles),
        boolean("noFileRename", &MyField::pNoFileRename),
        // The lookup goes over as a whole, and only when its parent table is in the target's project.
        text("parentCaptionField", &MyField::ParentCaptionField).copied(CopyWhen::Lookup),
        text("parentCaptionField2", &MyField::ParentCaptionField2).copied(CopyWhen::Lookup),
        text("parentCaptionSeparator", &MyField::ParentCaptionSeparator, true).copied(CopyWhen::Lookup),
        text("parentIDField", &MyField::ParentIDField).copied(CopyWhen::Lookup),
        text("parentTable", &MyField::ParentTable).copied(CopyWhen::Lookup),
        // With the drop-down query it chooses between, which is always copied.
        boolean("useDefaultDVSQL", &MyField::useDefaultDVSQL),
        text("customDVSQL", &MyField::customDVSQL, true),
        boolean("inheritPermissions", &MyField::inheritPermissions).copied(CopyWhen::Lookup),
        boolean("autoFill", &MyField::AutoFill).copied(CopyWhen::Lookup),
        text("CSValueList", &MyField::CSValueList, true),
        choice("CSValueListType", &MyField::CSValueListType, 0),
        choice("parentDVLink", &MyField::parentDVLink, 1).copied(CopyWhen::Lookup),
        boolean("hidden", &MyField::pHidden),
        boolean("hideInDetailView", &MyField::pHideInDetailView),
        boolean("notFiltered", &MyField::pNotFiltered),
        boolean("readOnly", &MyField::pReadOnly),
        // Not copied: a field takes the next index of the table it is added to.
        lenient16("index", &MyField::Index).notCopied(),
        boolean("textarea", &MyField::pTextarea),
        boolean("htmlarea", &MyField::pHTMLarea),
        lenient16("linkBehavior", &MyField::pLinkBehavior),
        lenient16("linkDisplay", &MyField::pLinkDisplay),
        // Names another field of the same table: a full copy (into another table) empties it.
        text("linkDisplayField", &MyField::pLinkDisplayField).copied(CopyWhen::SameTable),
        boolean("checkBox", &MyField::pCheckBox),
        lenient16("dataFormat", &MyField::dataFormat, true),
        boolean("lookupRadio", &MyField::lookupRadio).copied(CopyWhen::Lookup),
        // The other lookups of the table that filter this one: part of the lookup.
        text("filterBy", &MyField::FilterBy).copied(CopyWhen::Lookup),
        text("alignmentTV", &MyField::alignmentTV),
        text("embed", &MyField::embed),
        lenient16("embedDVWidth", &MyField::embedDVWidth),
        lenient16("embedDVHeight", &MyField::embedDVHeight),
        lenient16("embedTVWidth", &MyField::embedTVWidth),
        lenient16("embedTVHeight", &MyField::embedTVHeight),
        // Copied only from a field that may be calculated; another leaves the target's own.
        custom("calculatedField", &MyField::calculatedField,
               [](const MyField& f, pugi::xml_node e) {
                   appendXmlElement("calculatedField", f.calculatedField && f.canBeCalulatedField(), e);
               },
               [](MyField& f, const std::string& t) { f.calculatedField = xmlToBoolean(t); })
            .copiedBy([](const MyField& s, MyField& t) {
                if (s.canBeCalulatedField()) t.calculatedField = s.calculatedField;
            }),
        text("calculatedFieldSQL", &MyField::calculatedFieldSQL, true),
        text("technicalDocumentation", &MyField::technicalDocumentation, true),
        // Last, read after every property that decides whether the field can have limits. A limit
        // that was not given stays empty: reading fills in the type's bound again.
        custom("minValue", &MyField::minValue,
               [](const MyField& f, pugi::xml_node e) {
                   appendXmlElement("minValue", f.minValueGiven ? f.minValueCaption() : std::string(), e);
               },
               [](MyField& f, const std::string& t) { f.setMinValue(t); })
            .copiedBy([](const MyField& s, MyField& t) {
                t.minValue = s.minValue;
                t.minValueGiven = s.minValueGiven;
            }),
        custom("maxValue", &MyField::maxValue,
               [](const MyField& f, pugi::xml_node e) {
                   appendXmlElement("maxValue", f.maxValueGiven ? f.maxValueCaption() : std::string(), e);
               },
               [](MyField& f, const std::string& t) { f.setMaxValue(t); })
            .copiedBy([](const MyField& s, MyField& t) {
                t.maxValue = s.maxValue;
                t.maxValueGiven = s.maxValueGiven;
            }),
    }, &MyField::unknownElements};
    return description;
}

namespace {

const std::unordered_map<std::string, const Rule*>& fieldReaders() {
    static const auto readers = rulesByElement(fieldElements().rules);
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
    writeElements(fieldElements(), f, e);
    return e;
}

std::string fieldToXmlText(const MyField& field) {
    pugi::xml_document doc;
    fieldToXml(field, doc);
    std::ostringstream out;
    doc.document_element().print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

std::unique_ptr<MyField> xmlNodeToField(pugi::xml_node root, std::vector<NotUtf8Text>* notUtf8) {
    auto f = std::make_unique<MyField>();
    f->parentDVLink = 1;
    const size_t before = notUtf8 ? notUtf8->size() : 0;
    readElements(fieldElements(), fieldReaders(), *f, root, nullptr, nullptr, notUtf8);
    // A limit the file leaves out is one not given, as an empty one: the type's bound, which saving
    // and reading again gives back (not 0, which would refuse what the column takes).
    if (!root.child("minValue")) f->setMinValue("");
    if (!root.child("maxValue")) f->setMaxValue("");
    f->fixMinMaxValues();
    if (f->name.empty()) f->name = randomFieldName();
    if (notUtf8)
        for (size_t i = before; i < notUtf8->size(); ++i) (*notUtf8)[i].field = xmlSafeText(f->name);
    return f;
}

std::unique_ptr<MyField> xmlToField(const std::string& text) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), projectParseOptions)) return nullptr;
    pugi::xml_node root = doc.document_element();
    if (!root || std::string(root.name()) != "field") return nullptr;
    return xmlNodeToField(root);
}

}  // namespace dravona
