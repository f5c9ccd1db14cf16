#include "generators/records/FormFunction.h"

// Not written yet: without the form function a table page shows no detail view.

namespace dravona {

std::string DoDMLForm(RunContext&, MyTable&) { return {}; }

}  // namespace dravona
