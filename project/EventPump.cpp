/*
 * Holds one process-wide callback that setEventPump replaces and pumpEvents runs, doing nothing
 * while it is empty.
 */
#include "project/EventPump.h"

#include <utility>

namespace dravona {

namespace {
std::function<void()>& pumpSlot() {
    static std::function<void()> pump;
    return pump;
}
}  // namespace

void setEventPump(std::function<void()> pump) { pumpSlot() = std::move(pump); }

void pumpEvents() {
    if (auto& pump = pumpSlot()) pump();
}

}  // namespace dravona
