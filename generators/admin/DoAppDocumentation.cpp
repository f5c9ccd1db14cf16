#include "generators/admin/AdminShell.h"

#include <vector>

#include "base/Escape.h"
#include "base/TextEscaping.h"
#include "generation/RunContext.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

// A documentation text as the page carries it: HTML as written, characters above code 127 as
// references, own line ends kept, no PHP code opened.
std::string documentationHtml(const std::string& text) {
    std::string html = replaceAll(replaceAll(text, "\r\n", "\n"), "\r", "\n");
    return htmlInPhpPage(unicode2html(html));
}

// A caption between tags: text, shown as typed (an escaped "<" cannot open PHP code either).
std::string captionHtml(const std::string& caption) { return htmlText(caption); }

std::string tabs(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }

struct DocumentedTable {
    const MyTable* table;
    std::vector<const MyField*> fields;  // those with a text of their own
};

std::vector<DocumentedTable> documentedTables(const MyDB& project) {
    std::vector<DocumentedTable> tables;
    for (const MyTable& t : project.Tables) {
        DocumentedTable d{&t, {}};
        for (const MyField& f : t.Fields)
            if (!f.technicalDocumentation.empty()) d.fields.push_back(&f);
        if (!t.technicalDocumentation.empty() || !d.fields.empty()) tables.push_back(std::move(d));
    }
    return tables;
}

std::string tableId(const MyTable& t) { return htmlAttribute("table-" + t.name); }
std::string fieldId(const MyTable& t, const MyField& f) { return htmlAttribute("field-" + t.name + "-" + f.name); }
std::string link(const std::string& quotedId) {
    // "#" goes inside the quoted attribute value
    return "\"#" + quotedId.substr(1);
}

std::string tocTables(const std::vector<DocumentedTable>& tables) {
    std::string out;
    for (const DocumentedTable& d : tables) {
        out += tabs(6) + "<li>\n";
        out += tabs(7) + "<a href=" + link(tableId(*d.table)) + ">" + captionHtml(d.table->Caption) + "</a>\n";
        if (!d.fields.empty()) {
            out += tabs(7) + "<ul class=\"nav\">\n";
            for (const MyField* f : d.fields)
                out += tabs(8) + "<li><a href=" + link(fieldId(*d.table, *f)) + ">" + captionHtml(f->Caption) +
                       "</a></li>\n";
            out += tabs(7) + "</ul>\n";
        }
        out += tabs(6) + "</li>\n";
    }
    return out;
}

std::string section(const std::string& paragraphClass, const std::string& text) {
    return tabs(2) + "<p class=\"" + paragraphClass + "\">\n\n" + documentationHtml(text) + "\n\n" + tabs(2) + "</p>\n";
}

std::string contentTables(const std::vector<DocumentedTable>& tables) {
    std::string out;
    for (const DocumentedTable& d : tables) {
        out += tabs(2) + "<h2 class=\"table-documentation\" id=" + tableId(*d.table) + ">" +
               captionHtml(d.table->Caption) + "</h2>\n";
        out += section("table-documentation", d.table->technicalDocumentation) + "\n";
        for (const MyField* f : d.fields) {
            out += tabs(2) + "<h3 class=\"field-documentation\" id=" + fieldId(*d.table, *f) + ">" +
                   captionHtml(f->Caption) + "</h3>\n";
            out += section("field-documentation", f->technicalDocumentation);
        }
    }
    return out;
}

}  // namespace

std::string appDocumentationText(const MyDB& project) {
    std::string documentation;
    if (project.showTechnicalDocumentationAdminArea) {
        const std::vector<DocumentedTable> tables = documentedTables(project);
        documentation = fillSlots(fixedText(AdminShellText("app-documentation/documentation.php"), TextForm::Lines),
                                  {{"TOC_TABLES", tocTables(tables)},
                                   {"APP_TEXT", documentationHtml(project.technicalDocumentationApp) + "\n"},
                                   {"CONTENT_TABLES", contentTables(tables)}});
    }
    return fillSlots(fixedText(AdminShellText("app-documentation.php"), TextForm::Lines),
                     {{"DOCUMENTATION", documentation}});
}

void DoAppDocumentation(RunContext& ctx) {
    ctx.save("admin/app-documentation.php", appDocumentationText(ctx.project));
}

}  // namespace dravona
