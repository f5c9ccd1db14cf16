#pragma once
// What a run's generators report back, as data: the outcome of every log entry that stands for a
// file (or a folder copied as one), and every failure of a generator or of one table's share of a
// file. The run's summary counts come from here, never from the text of the log.
#include <string>
#include <vector>

#include "generation/GenerationLog.h"

namespace dravona {

enum class FileOutcome { Generated, Skipped, Failed };

struct RunFailure {
    std::string generator;  // the generator that failed as a whole; empty for a table's share
    std::string file;       // the file a table's share belongs to (relative to the output folder)
    std::string table;      // the table whose share failed; empty for a whole generator
    std::string reason;     // the error's text
};

class RunResults {
public:
    void record(FileOutcome outcome);
    // A failure also counts as a failed file.
    void fail(RunFailure failure);
    // A file counted as generated that then could not take its place in the output folder.
    void unpublished(RunFailure failure);

    // A file counted as generated that the commit kept as it was (changed after the overwrite
    // choice): counted as skipped, and named among the kept files that differ.
    void keptAtCommit(const std::string& file);
    // An existing file that the overwrite choice kept although this run would have written it
    // with other content (relative to the output folder, in the order met).
    void keptDiffering(const std::string& file);

    const GenerationCounts& counts() const { return counts_; }
    const std::vector<RunFailure>& failures() const { return failures_; }
    const std::vector<std::string>& keptDiffering() const { return keptDiffering_; }

private:
    GenerationCounts counts_;
    std::vector<RunFailure> failures_;
    std::vector<std::string> keptDiffering_;
};

}  // namespace dravona
