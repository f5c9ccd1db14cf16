#pragma once
// service-worker.js: pre-caches the application's static files and its offline page, answers
// static files from the cache and failed navigations with the offline page. Its cache name holds
// the application's folder and the time of generation, so each generation installs a new version
// that drops the older caches of the same application, and only those.
#include <ctime>
#include <string>

namespace dravona {

class RunContext;

// "YYYYMMDDHHMMSS" of `localTime`.
std::string cacheVersion(const std::tm& localTime);

// The worker with the cache version of `localTime`.
std::string serviceWorkerText(const std::tm& localTime);

// Logs "Generating service-worker.js ..." and writes the worker with the current local time.
void DoServiceWorker(RunContext& ctx);

}  // namespace dravona
