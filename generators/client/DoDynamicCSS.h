#pragma once
// dynamic.css: the generated application's own style sheet, written last among its style sheets.
#include <string>

namespace dravona {

class MyDB;
class RunContext;

// The sixteen per-theme blocks that colour the application's text classes for each theme.
std::string themeBlocksCss();

// The fixed part of the style sheet, the same for every project; ends with an empty line.
std::string dynamicCssFixedText();

// The column rules of the open project: one rule per field with a forced table-view width.
// Every field's rule is guarded: a failure is reported and costs only that rule.
std::string dynamicCssColumnRules(const MyDB& project);

// The whole text of dynamic.css ("\n" line ends) for `project`.
std::string dynamicCssText(const MyDB& project);

// Writes dynamic.css into the root of the output folder.
void DoDynamicCSS(RunContext& ctx);

}  // namespace dravona
