#pragma once
// What a generation run fills into its own copy of the project once the check has passed, where
// the project leaves it open.
namespace dravona {

class MyDB;
struct RunSettings;

// A table's caption (its name, capitalised, with blanks for underscores), detail view title and
// number of records per page; the thumbnail sizes of an image field that has none (from
// `settings`); the caption field of a lookup that names none (its parent id field); and the NOT
// NULL and UNIQUE flags of a table's one primary key, which the key gives anyway.
void fillRunDefaults(MyDB& prepared, const RunSettings& settings);

}  // namespace dravona
