/*
 * Builds dynamic.css from fixed style texts, one block of rules per theme and one rule per table
 * column with a forced width. The theme blocks are driven by the rows of kThemes: colour sets are
 * expanded into selector lists, which are joined and written as rules nested in the theme's class.
 * dynamicCssText puts the fixed part first and the column rules last, and DoDynamicCSS saves the
 * result. Only the column rules depend on the project.
 */
#include "generators/client/DoDynamicCSS.h"

#include <functional>
#include <vector>

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

// ---- theme blocks ---------------------------------------------------------------------------

enum class ColourSet { None, Primary, Five, DangerPrimary, Alone };

// One theme's adjustments; empty strings and ColourSet::None leave a rule out.
struct ThemeBlock {
    const char* name;
    ColourSet light;
    // Adds the selectors where a background class meets the text class of the same colour, on one
    // element or on a descendant.
    bool pairs;
    const char* lightColour;
    // For rows and links, None drops the whole rule, while Alone keeps it with just the helper
    // class, .dark-text or .dark-link. The light rule has no such switch and is written for every
    // theme.
    ColourSet rows;
    const char* rowColour;
    ColourSet links;
    const char* linkColour;
    // Here and in navbarBackground an empty string leaves the rules out. The test reads the first
    // character, so the value must never be nullptr.
    const char* progressHeight;
    bool toggleIcons;
    const char* navbarBackground;
};

const ThemeBlock kThemes[] = {
    {"yeti", ColourSet::Primary, true, "#fff", ColourSet::Primary, "#222", ColourSet::Primary, "#008cba", "2.5em", true, ""},
    {"united", ColourSet::Primary, true, "#fff", ColourSet::Primary, "#333", ColourSet::Primary, "#dd4814", "", false, ""},
    {"superhero", ColourSet::Five, true, "#ebebeb", ColourSet::Alone, "#ebebeb", ColourSet::Alone, "#df691a", "", false, "#414951"},
    {"spacelab", ColourSet::Primary, false, "#fff", ColourSet::Primary, "#666", ColourSet::Primary, "#3399f3", "", false, ""},
    {"slate", ColourSet::DangerPrimary, false, "#fff", ColourSet::Alone, "#c8c8c8", ColourSet::Alone, "#fff", "", false, ""},
    {"simplex", ColourSet::Primary, false, "#fff", ColourSet::Primary, "#777", ColourSet::Primary, "#d9230f", "", false, ""},
    {"sandstone", ColourSet::Primary, false, "#fff", ColourSet::Primary, "#3e3f3a", ColourSet::Primary, "#93c54b", "", true, ""},
    {"readable", ColourSet::Primary, false, "#fff", ColourSet::Primary, "#333", ColourSet::Primary, "#4582ec", "", false, ""},
    {"paper", ColourSet::Primary, false, "#fff", ColourSet::Primary, "#666", ColourSet::Primary, "#2196f3", "2em", false, ""},
    {"journal", ColourSet::Primary, false, "#fff", ColourSet::Primary, "#777", ColourSet::Primary, "#eb6864", "", false, ""},
    {"flatly", ColourSet::Five, true, "#fff", ColourSet::Five, "#3c3c3c", ColourSet::Five, "#18bc9c", "2em", true, ""},
    {"darkly", ColourSet::Five, true, "#fff", ColourSet::None, "", ColourSet::None, "", "2em", false, ""},
    {"cyborg", ColourSet::Five, true, "#fff", ColourSet::None, "", ColourSet::None, "", "", false, ""},
    {"cosmo", ColourSet::Five, true, "#fff", ColourSet::Five, "#333", ColourSet::Five, "#2780e3", "2em", true, "#333"},
    {"cerulean", ColourSet::Primary, true, "#fff", ColourSet::Five, "#555", ColourSet::Five, "#2fa4e7", "", false, ""},
    {"bootstrap", ColourSet::Primary, true, "#fff", ColourSet::Primary, "#333", ColourSet::Primary, "#337ab7", "", false, ""},
};

// The order of the colours differs from rowColours, but it only orders selectors within one rule
// and does not change what the rule matches.
std::vector<std::string> lightColours(ColourSet set) {
    switch (set) {
        case ColourSet::Primary: return {"primary"};
        case ColourSet::Five: return {"info", "warning", "danger", "success", "primary"};
        case ColourSet::DangerPrimary: return {"danger", "primary"};
        default: return {};
    }
}

// DangerPrimary has no case here, so as a rows or links value it would act like Alone.
std::vector<std::string> rowColours(ColourSet set) {
    switch (set) {
        case ColourSet::Primary: return {"primary"};
        case ColourSet::Five: return {"primary", "success", "warning", "info", "danger"};
        default: return {};
    }
}

std::string joined(const std::vector<std::string>& selectors) {
    std::string s;
    for (const std::string& sel : selectors) s += (s.empty() ? "" : ", ") + sel;
    return s;
}

// Primary without pairs gives three selectors: .bg-primary, .bg-primary a and .light-text. Five
// with pairs gives 21: two plain and two paired ones for each of the five colours, plus
// .light-text.
std::vector<std::string> lightList(ColourSet set, bool pairs) {
    std::vector<std::string> out;
    const auto colours = lightColours(set);
    for (const auto& c : colours) {
        out.push_back(".bg-" + c);
        out.push_back(".bg-" + c + " a");
    }
    if (pairs)
        for (const auto& c : colours) {
            out.push_back(".bg-" + c + ".text-" + c);
            out.push_back(".bg-" + c + " .text-" + c);
        }
    // Added whatever the set, so the list is never empty and the rule always has a selector.
    out.push_back(".light-text");
    return out;
}

// The hovered and striped cell selectors of a colour set, without the final class.
std::vector<std::string> rowSelectors(ColourSet set) {
    // Gives four selectors per colour, so 4 for Primary and 20 for Five, and none for Alone. The
    // caller must add a selector of its own before joining, or the rule would have none.
    std::vector<std::string> out;
    const auto colours = rowColours(set);
    for (const auto& c : colours) {
        out.push_back(".table-hover>tbody>tr.bg-" + c + ":hover");
        out.push_back(".table-hover>tbody>tr:hover .bg-" + c);
    }
    for (const auto& c : colours) {
        out.push_back(".table-striped>tbody>tr.bg-" + c + ":nth-of-type(2n+1)");
        out.push_back(".table-striped>tbody>tr:nth-of-type(2n+1) .bg-" + c);
    }
    return out;
}

// Adds the semicolon and the line end itself, so declarations are passed without them. The tabs
// fit one level of nesting inside a theme block.
std::string nestedRule(const std::string& selectors, const std::vector<std::string>& declarations) {
    std::string s = "\t" + selectors + " {\n";
    for (const auto& d : declarations) s += "\t\t" + d + ";\n";
    return s + "\t}\n";
}

std::string themeBlock(const ThemeBlock& t) {
    std::string s = ".theme-" + std::string(t.name) + " {\n";
    s += nestedRule(joined(lightList(t.light, t.pairs)), {std::string("color: ") + t.lightColour});
    if (t.rows != ColourSet::None) {
        auto rows = rowSelectors(t.rows);
        rows.push_back(".dark-text");
        s += nestedRule(joined(rows), {std::string("color: ") + t.rowColour});
    }
    if (t.links != ColourSet::None) {
        auto links = rowSelectors(t.links);
        // The suffix goes on before .dark-link is added, since that class is meant to match the
        // element itself: the result holds .table-hover>tbody>tr.bg-primary:hover a, but plain
        // .dark-link.
        for (auto& sel : links) sel += " a";
        links.push_back(".dark-link");
        s += nestedRule(joined(links), {std::string("color: ") + t.linkColour});
    }
    if (*t.progressHeight) {
        s += nestedRule(".progress", {std::string("height: ") + t.progressHeight});
        s += nestedRule(".progress .progress-bar", {"line-height: 2", "font-size: 1em"});
    }
    if (t.toggleIcons)
        s += nestedRule(".navbar-toggle > .glyphicon-menu-hamburger, .navbar-toggle > .glyphicon-remove",
                        {"color: #ddd"});
    if (*t.navbarBackground)
        s += nestedRule(".navbar-default", {std::string("background-color: ") + t.navbarBackground});
    return s + "}\n";
}

// ---- column rules ---------------------------------------------------------------------------

}  // namespace

std::string themeBlocksCss() {
    std::string s;
    // Each block already ends with a line end, so the extra one leaves a blank line between blocks
    // and none before the first.
    for (const ThemeBlock& t : kThemes) s += (s.empty() ? "" : "\n") + themeBlock(t);
    return s;
}

std::string dynamicCssFixedText() {
    std::string s;
    // The order of the parts matters: between rules of equal weight and specificity the later one
    // wins, so moving a part can change how pages look.
    s += fixedText(CssText("base.css"), TextForm::Lines) + "\n";
    s += themeBlocksCss() + "\n";
    s += fixedText(CssText("page-layout.css"), TextForm::Lines) + "\n";
    s += fixedText(CssText("variants.css"), TextForm::Lines) + "\n";
    s += fixedText(CssText("closing.css"), TextForm::Lines) + "\n";
    return s;
}

std::string dynamicCssColumnRules(const MyDB& project) {
    std::string s;
    for (const MyTable& table : project.Tables) {
        for (const MyField& field : table.Fields) {
            // ColumnWidth counts only when the width is forced; other columns get no rule here.
            if (!field.forcedWidth) continue;
            // Table and field name are joined first and then made into one identifier. The cells
            // must carry a class built the same way, or the rule matches nothing.
            const std::string cls = cssIdentifier(table.name + "-" + field.name);
            // A ColumnWidth of 150 gives both width and min-width as 150px. Setting both keeps the
            // browser from shrinking the column below its width when the table is cramped.
            const std::string width = std::to_string(field.ColumnWidth);
            std::string rule = "th." + cls + ", td." + cls + " {\n";
            rule += "\twhite-space: normal !important;\n";
            rule += "\twidth: " + width + "px !important;\n";
            rule += "\tmin-width: " + width + "px !important;\n";
            rule += "\toverflow: hidden;\n";
            // Lets long unbroken text wrap at any character: a pLinkBehavior of 2 adds the line, 0
            // and 1 do not.
            if (field.pLinkBehavior > 1) rule += "\tword-break: break-all;\n";
            rule += "}\n";
            s += rule;
        }
    }
    return s;
}

// The overflow and word-break lines carry no !important, so standing last helps them win over
// earlier rules of equal specificity.
std::string dynamicCssText(const MyDB& project) { return dynamicCssFixedText() + dynamicCssColumnRules(project); }

void DoDynamicCSS(RunContext& ctx) { ctx.save("dynamic.css", dynamicCssText(ctx.project)); }

}  // namespace dravona
