#pragma once
// The project open in the designer: one object, made when the desktop starts, that the main
// window and its windows work on.
#include "project/OpenProject.h"

namespace dravona {

OpenedProject& desktopProject();

}  // namespace dravona
