#include "generation/RunResults.h"

namespace dravona {

void RunResults::record(FileOutcome outcome) {
    switch (outcome) {
        case FileOutcome::Generated: ++counts_.generated; break;
        case FileOutcome::Skipped: ++counts_.skipped; break;
        case FileOutcome::Failed: ++counts_.failed; break;
    }
}

void RunResults::fail(RunFailure failure) {
    failures_.push_back(std::move(failure));
    record(FileOutcome::Failed);
}

void RunResults::unpublished(RunFailure failure) {
    if (counts_.generated > 0) --counts_.generated;
    failures_.push_back(std::move(failure));
}

void RunResults::keptAtCommit(const std::string& file) {
    if (counts_.generated > 0) --counts_.generated;
    ++counts_.skipped;
    keptDiffering_.push_back(file);
}

void RunResults::keptDiffering(const std::string& file) { keptDiffering_.push_back(file); }

}  // namespace dravona
