#pragma once
// Seven ready-made fields the project editor copies onto a field: ID, Email, Photo, Comments,
// Date, Price and Time. Each belongs to a table of its own that is never part of a project.
#include <memory>

#include "model/MyTable.h"

namespace dravona {

class ErrorSink;
class ProgramSettings;

enum FieldTemplateIndex { ftId = 0, ftEmail, ftPhoto, ftComments, ftDate, ftPrice, ftTime, fieldTemplateCount };

// Builds the seven templates once, at start-up (after the settings are available). An error stops
// the building and is reported as "fieldTemplates.loadFieldTemplates"; templates built before it stay.
void loadFieldTemplates(ProgramSettings& settings, ErrorSink& errors);
// The template at an index 0 .. 6; a new empty field (every property at its zero value) when that
// template was not built.
const MyField& fieldTemplateList(int index);

// Each returns a new table holding the one template field (its Owner).
std::unique_ptr<MyTable> fieldTemplateId();
std::unique_ptr<MyTable> fieldTemplateEmail();
std::unique_ptr<MyTable> fieldTemplatePhoto(ProgramSettings& settings);
std::unique_ptr<MyTable> fieldTemplateComments();
std::unique_ptr<MyTable> fieldTemplateDate();
std::unique_ptr<MyTable> fieldTemplatePrice();
std::unique_ptr<MyTable> fieldTemplateTime();

}  // namespace dravona
