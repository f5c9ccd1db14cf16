#pragma once
// The check box: a yes/no value that the member ticks. Everything the generated application does
// with a check box (its form control and read-only display, its reading from the request, its cells
// in the table view, its print and child panels, its required-field check in the browser) is written
// from the templates of text/ beside this file.
#include "generators/kinds/FieldKind.h"

namespace dravona {

struct DataFormats;

// The kind of a field with the check box option.
const FieldKind& checkBoxKind();

// Whether the table view, its print and the child panels show check box `f` as its icon: the page
// draws the stored value as a ticked or empty box. A value the project formats, or one cut to a
// number of characters, is shown as the text it is.
bool showsCheckBoxIcon(const MyField& f, const DataFormats& formats);

}  // namespace dravona
