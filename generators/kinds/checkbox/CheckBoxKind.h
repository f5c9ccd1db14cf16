#pragma once
// The check box: a yes/no value that the member ticks. Everything the generated application does
// with a check box (its form control and read-only display, its reading from the request, its cells
// in the table view, its print and child panels, its required-field check in the browser) is written
// from the templates of text/ beside this file. What a box stores, and how the request and the CSV
// import read it, is the runtime's CheckBoxValue (resources/lib/CheckBoxValue.php), which those
// templates and the import's readings call; the rule that a box's column must hold 1 and 0 is the
// kind's part of the project check.
#include "generators/kinds/FieldKind.h"

namespace dravona {

struct DataFormats;

// The kind of a field with the check box option.
const FieldKind& checkBoxKind();

// Whether the table view, its print and the child panels show check box `f` as its icon: the page
// draws the stored value as a ticked or empty box. A value the project formats, or one cut to a
// number of characters, is shown as the text it is.
bool showsCheckBoxIcon(const MyField& f, const DataFormats& formats);

// Whether the project's data format of `f` shows its value as Yes or No, as a box's: the CSV import
// then reads the field as a check box.
bool showsYesOrNo(const MyField& f, const DataFormats& formats);

// Whether the CSV import reads field `f` as a check box (1, Yes, 0 or No) and its page says so:
// a check box, or a field shown as Yes or No, that its column or a lookup does not read otherwise.
bool importsAsCheckBox(const MyField& f, const DataFormats& formats);

}  // namespace dravona
