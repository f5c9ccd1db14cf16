#pragma once
// The template step: every table's row templates (in its table-view layout), its detail-view form
// template and its printable detail-view template, under templates/.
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
