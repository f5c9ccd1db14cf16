#pragma once
// Long routines of the core (waiting for a server, digesting a file, writing many files) let the
// user interface breathe through the event pump they are handed. The desktop hands one that
// processes pending window events; unattended runs hand none.
#include <functional>

namespace dravona {

using EventPump = std::function<void()>;

inline void pumpEvents(const EventPump& pump) {
    if (pump) pump();
}

}  // namespace dravona
