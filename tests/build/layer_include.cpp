// The model layer sees base and itself; a header of the project layer above it is not found.
#include "base/TextEscaping.h"
#include "model/MyDB.h"
#if DRAVONA_UPWARD_INCLUDE
#include "project/Settings.h"
#endif

namespace dravona {

bool modelLayerBuilds() { return true; }

}  // namespace dravona
