/*
 * Stamps the fixed worker text with a version made from the local time, which DoServiceWorker
 * reads once per call.
 */
#include "generators/TextSlots.h"
#include "generators/pages/DoServiceWorker.h"

#include "generation/RunContext.h"

#include <cstdio>

#include "generators/pages/FrameCommon.h"

namespace dravona {

// std::tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 give 202401. Zero
// padding keeps each part at its fixed width.
std::string cacheVersion(const std::tm& t) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return digits;
}

std::string serviceWorkerText(const std::tm& localTime) {
    return fillSlots(fixedText(FrameText("service-worker.js")), {{"CACHE_VERSION", cacheVersion(localTime)}});
}

void DoServiceWorker(RunContext& ctx) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    ctx.save("service-worker.js", serviceWorkerText(local));
}

}  // namespace dravona
