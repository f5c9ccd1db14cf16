/*
 * Keeps the single shared KindRules object, its pointers null until registered.
 */
#include "generation/KindRules.h"

namespace dravona {

KindRules& kindRules() {
    static KindRules registered;
    return registered;
}

}  // namespace dravona
