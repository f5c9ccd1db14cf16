#pragma once
// The template step: every table's row templates (in its table-view layout), its detail-view form
// template and its printable detail-view template, under templates/.
//
// Where a record value stands in an attribute the templates hold <%%HTML_ATTR(<field>)%%> (the raw
// value through html_attr()), and <%%URLVALUE(<field>)%%> where it stands in an address; the data
// list and the record form fill them as they fill <%%VALUE(<field>)%%>. No template writes a record
// value into a script: the scripts read values from the attributes of their elements.
#include <string>

namespace dravona {

class MyTable;
class RunContext;

std::string DVTemplateText(MyTable& table);
std::string DVPTemplateText(MyTable& table);

void DoTemplatesTV(RunContext& ctx);
void DoTemplatesDV(RunContext& ctx);
void DoTemplatesDVP(RunContext& ctx);
// The three writers in turn.
void DoTemplates(RunContext& ctx);

}  // namespace dravona
