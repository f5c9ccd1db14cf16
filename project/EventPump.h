#pragma once
// Long routines of the core (waiting for a server, digesting a file, writing many files) let the
// user interface breathe by calling pumpEvents(). The desktop installs a pump that processes
// pending window events; unattended runs have none.
#include <functional>

namespace dravona {

void setEventPump(std::function<void()> pump);
void pumpEvents();

}  // namespace dravona
