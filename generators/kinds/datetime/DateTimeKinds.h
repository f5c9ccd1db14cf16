#pragma once
// The date and time family of field kinds: a date, a date and time, a time of day and a timestamp.
// Each is the kind of a field of its column type that no other kind claims, and the kind of that
// column for every field (a lookup that stores a date reads and shows it as a date): the base class
// FieldKind asks it for the column's rules. Their pieces of the generated text are the templates of
// text/ beside this file; how the CSV import reads their values back (and the application's one
// reading of a time of day) is the runtime's DateTimeValue (resources/lib/DateTimeValue.php).
#include "generators/kinds/FieldKind.h"

namespace dravona {

// The kind of `field`'s column when it holds a date, a date and time, a time of day or a
// timestamp; null for any other column.
const FieldKind* dateTimeKind(const MyField& field);

// The CSV import's reading of a time of day, or of a TIME beyond a day, written as the PHP text
// `value`: for a field that its data format shows as a time of day.
std::string timeOfDayImportReading(const std::string& value);

// The CSV import's reading of the PHP text `value` as a data format whose SQL expression is
// `expression` writes a date or a time (DATE_FORMAT, TIME_FORMAT of the field), whatever the
// field's kind: the date and time as the format orders them (DateTimeValue::importedAs). None for an
// expression that shows no date or time.
std::optional<std::string> formattedDateImportReading(const std::string& expression, const std::string& value);

}  // namespace dravona
