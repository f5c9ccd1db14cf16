#pragma once
// Which default value a field's column takes, and what a default becomes when the column takes
// another data type. A default the column cannot take makes the statement that creates or changes
// the column fail on the server, or fills every new record's form with a value its save refuses.
#include <optional>
#include <string>

#include "model/ValueRuleCheck.h"

namespace dravona {

class MyField;

// Whether the column of `field` (its type, sign and length as they are) takes its default
// `field.pDefault`: empty and automatic values always; a number of the column's range for numbers;
// a date (yyyy-mm-dd) or a day offset (1 today, -1 yesterday) for a date; a date and time
// (yyyy-mm-dd hh:ii[:ss]) or a time offset (+1h, -2d, +0d0) for a date-time or a time stamp, a time
// stamp's within its years; a time of day (hh:ii[:ss]); a year (1901 to 2155, or 0); any text
// for the text types.
bool columnTakesDefault(const MyField& field);

// What the generated application says of the default of `field` as a new record's value, by the
// field's value rule (MyField::valueRule, its limits included): "" when it takes it. A default the
// column itself can't take (columnTakesDefault), an automatic value, a date's day offset, the time
// offset of a date and time or a time stamp (the form shows the moment it names) and a lookup's
// default are not judged here. The bytes of a text are counted by `bytesOf` (the application's
// character set; empty: UTF-8).
std::string defaultRefusal(const MyField& field, const TextBytes& bytesOf = {});

// An option of the options list of `field` (as the application reads the list, optionListChoices)
// that the field's value rule refuses, and what the application says of it: a value the form offers
// and its save refuses. None for a lookup's list, or when every option is taken.
struct RefusedOption {
    std::string option, why;
};
std::optional<RefusedOption> refusedOption(const MyField& field, const TextBytes& bytesOf = {});

// What the default of `field` becomes now that its column is of the type it holds, having been of
// `fromType`: nullopt when the default stays as it is; otherwise the default that means the same in
// the new type (a date's day offset 1, today, becomes the time offset +0d0, today at midnight; a
// date and time its date), or "" when the new type has no such value.
std::optional<std::string> defaultForNewType(const MyField& field, int fromType);

// What a default of the column of `field` may be, as a sentence for a message ("Type a date
// (yyyy-mm-dd) or a day offset (1 for today)."), a number's within the field's own limits where it
// has them; "" for the text types.
std::string defaultValueHint(const MyField& field);

// What a default means, for a message: "today" for the day offset 1 of a date, "today at 00:00"
// for the time offset +0d0 of a date-time; "" when it needs no words.
std::string defaultMeaning(int dataType, const std::string& value);

}  // namespace dravona
