#pragma once
// The child-record panel templates of every table: templates/children-<table>.php (screen) and
// templates/children-<table>-printable.php. parent-children.php renders them with one page of a
// parent's child records; their cells are written here from the table's fields.
#include <string>

#include "model/ModelSettings.h"

namespace dravona {

class MyTable;
class RunContext;

// The body cells of one panel row, one line per field shown in the table view (six tabs, the
// cell, "\n"). Every shown field gets its cell, so the cells always stand under their heads.
// A column whose kind draws its value may draw it by the field's data format in `formats`.
std::string childPanelCells(MyTable& table, const DataFormats& formats = DataFormats{});

// The whole text of a table's panel template.
std::string childPanelTemplateText(MyTable& table, bool printable, const DataFormats& formats = DataFormats{});

// The file name of a table's panel template, without its folder.
std::string childPanelFileName(const MyTable& table, bool printable);

// Writes the screen (printable false) or the printable template of every table.
void DoTemplatesChildren(RunContext& ctx, bool printable);

}  // namespace dravona
