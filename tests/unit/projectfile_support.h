/*
 * Flattens a project into labelled text lines, so tests can compare two projects without an
 * equality operator on the model. The readers create a MyDB, reset it and fill it from a path or
 * from text; dumpProject walks database, tables and fields in model order, and dumpDifferences
 * pairs the lines of two dumps by position. No state is kept between calls, and the caller owns
 * the project a reader returns.
 */
#pragma once
// Helpers of the project file tests: a full dump of a project's stored values, and reading a
// project file into a fresh project.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "base/Codecs.h"
#include "model/MyDB.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"

namespace dravona::testing {

inline std::string pluginsText(const std::shared_ptr<pugi::xml_document>& p) {
    // An absent document and an empty plug-in element are different states, so the null pointer
    // gets a text that no printed element can equal.
    if (!p) return "(none)";
    std::ostringstream s;
    p->document_element().print(s, "", pugi::format_raw);
    return s.str();
}

// Every element held in a document, one after the other (the elements a reader did not know).
inline std::string keptText(const std::shared_ptr<pugi::xml_document>& d) {
    if (!d) return "(none)";
    std::ostringstream s;
    // The document may hold several top-level elements, so each child is printed;
    // document_element() would give only the first.
    for (pugi::xml_node e : d->children()) e.print(s, "", pugi::format_raw);
    return s.str();
}

// Every value of the project, its tables and fields, one "where.member=value" line each.
inline std::vector<std::string> dumpProject(const MyDB& p) {
    std::vector<std::string> out;
    auto put = [&](const std::string& where, const char* member, const auto& v) {
        std::ostringstream s;
        // Seventeen significant digits keep distinct doubles distinct: 0.1 prints as
        // 0.10000000000000001. With the default six, 2147483647 and 2147483646 would both print as
        // 2.14748e+09 and a changed limit would go unnoticed.
        s.precision(17);
        s << where << "." << member << "=" << v;
        out.push_back(s.str());
    };
// The member's name serves as label and as value, so the two cannot drift apart. A member missing
// from these lists is not compared at all, so one added to the model needs an entry here.
#define D(m) put("db", #m, p.m)
    D(DBName); D(FilesToOverwrite); D(FilesToKeep); D(DateFormat); D(DateSeparator); D(TimeFormat);
    D(CharEncoding); D(CharEncodingAltered); D(CharEncodingMySQLMB4); D(NoMySQLEncoding); D(TimeZone);
    D(LastGenDate); D(HideLogin); D(OutputFolder); D(themeFile); D(theme3D); D(themeCompact); D(allowPWA);
    D(adminServerStatus); D(AutoCompleteSize); D(HomepageTablesPerRow); D(HomepageFirstTableDoubleWidth);
    D(HomepagePanelHeight); D(groups); D(SchemaAltered); D(showTechnicalDocumentationAdminArea);
    D(technicalDocumentationApp); D(adminInteractiveSQL); D(multipleSuperAdmins); D(appUrl);
    D(allowAdminShowSQL); D(copyChildrenViaCurl); D(defaultNavMenu); D(defaultLanguage);
#undef D
    // Printed as text because streaming the shared pointer itself would compile but give an
    // address, which differs between two loads of the same file.
    put("db", "plugins", pluginsText(p.plugins));
    put("db", "unknownElements", keptText(p.unknownElements));
    for (const MyTable& t : p.Tables) {
        std::string w = "table " + t.name;
#define T(m) put(w, #m, t.m)
        T(name); T(Caption); T(Description); T(TableIndex); T(homepageShowCount); T(HideLinkHomepage);
        T(HideLinkNavMenu); T(TablePaginationAlignment); T(tableIcon); T(AllowSelection); T(AllowDeleteOfParents);
        T(AllowDVPrint); T(HideSaveNewWhenEditing); T(AllowPrint); T(AllowMassDelete); T(AllowSorting);
        T(AllowFilters); T(FilterFirst); T(AllowSavingFilters); T(FilterCount); T(RecordsPerPage); T(HideTableView);
        T(DetailViewLabel); T(QuickSearch); T(AllowCSV); T(RedirectAfterInsert); T(AlterSQL); T(OriginalName);
        T(pkChanged); T(lstChildrenLinks); T(separateDV); T(defaultSortField); T(defaultSortDirection);
        T(enableDVABFloating); T(groupID); T(allowHomepageAddNew); T(TVTemplateID); T(TVTemplateHideCaptions);
        T(TVTemplateHasTitle); T(TVTemplateImageWidth); T(TVClasses); T(DVClasses); T(technicalDocumentation);
        T(autofocusField); T(recordOwner);
#undef T
        put(w, "plugins", pluginsText(t.plugins));
        put(w, "unknownElements", keptText(t.unknownElements));
        put(w, "parentChildrenSettings", encodeRowsCols(t.storedParentChildrenSettings()).value_or("(none)"));
        for (const MyField& f : t.Fields) {
            std::string fw = w + " field " + f.name;
#define F(m) put(fw, #m, f.m)
            F(name); F(Description); F(Caption); F(Index); F(lookupRadio); F(ParentTable); F(useDefaultDVSQL);
            F(customDVSQL); F(inheritPermissions); F(ParentIDField); F(ParentCaptionField); F(ParentCaptionField2);
            F(ParentCaptionSeparator); F(AutoFill); F(FilterBy); F(parentDVLink); F(CSValueList); F(CSValueListType);
            F(ShowColumnSum); F(dataFormat); F(pPrimaryKey); F(pUnique); F(pDataType); F(pLength); F(pPrecision);
            F(pDefault); F(pBinary); F(pNotNull); F(pAutoIncrement); F(pUnsigned); F(pZeroFill); F(ColumnWidth);
            F(forcedWidth); F(pHidden); F(pNotFiltered); F(pTableImage); F(thumbTVWidth); F(thumbTVHeight);
            F(thumbTVZoom); F(thumbTVFullsize); F(pDetailImage); F(thumbDVWidth); F(thumbDVHeight); F(thumbDVZoom);
            F(thumbDVFullsize); F(pTableLink); F(pDetailLink); F(pAllowImageUpload); F(pUploadFileTypes);
            F(pUploadDirectory); F(pMaxUploadSize); F(calculatedField); F(calculatedFieldSQL); F(pHideInDetailView);
            F(pReadOnly); F(pNumChars); F(pDeleteFiles); F(pNoFileRename); F(pTextarea); F(pHTMLarea); F(pCheckBox);
            F(pLinkBehavior); F(pLinkDisplay); F(pLinkDisplayField); F(alignmentTV); F(embed); F(embedDVWidth);
            F(embedDVHeight); F(embedTVWidth); F(embedTVHeight); F(technicalDocumentation); F(maxValue); F(minValue);
            // The flags tell an omitted limit from one stated at the type's bound: an integer
            // field without a minimum holds -2147483648, just as if the file had said so.
            F(maxValueGiven); F(minValueGiven);
#undef F
            // The back pointer is reduced to a word, since the raw address would differ between
            // two equal projects.
            put(fw, "Owner", f.Owner == &t ? "its table" : "other");
            put(fw, "plugins", pluginsText(f.plugins));
            put(fw, "unknownElements", keptText(f.unknownElements));
        }
    }
    return out;
}

// The lines of two dumps that differ, "- " for the first, "+ " for the second, in dump order.
inline std::vector<std::string> dumpDifferences(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> out;
    // Lines are paired by index, without realignment, so one inserted line shifts the rest: x, y
    // against x, z, y gives "- y", "+ z", "- (none)", "+ y". Equal dumps give an empty list.
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
        if (x != y) {
            out.push_back("- " + x);
            out.push_back("+ " + y);
        }
    }
    return out;
}

// A project reset to the defaults of a new one and then read from the file; nullptr when the read failed.
inline std::unique_ptr<MyDB> readProject(ProgramSettings& settings, const std::string& path,
                                         ErrorSink& errors = standardErrorSink()) {
    auto p = std::make_unique<MyDB>();
    p->reset();
    // A failed read destroys the partly filled project, so callers must test the pointer before
    // use.
    if (!readXML(settings, path, *p, errors)) return nullptr;
    return p;
}

// The second argument is the XML itself; a path passed by mistake would compile and be parsed as a
// document.
inline std::unique_ptr<MyDB> readProjectText(ProgramSettings& settings, const std::string& text,
                                             ErrorSink& errors = standardErrorSink()) {
    auto p = std::make_unique<MyDB>();
    p->reset();
    if (!readXMLText(settings, text, *p, errors)) return nullptr;
    return p;
}

}  // namespace dravona::testing
