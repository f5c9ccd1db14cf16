// Feeds arbitrary bytes to the project file reader, and to the table and field readers of the
// clipboard. Whatever the reader accepts must write back into a file that reads again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "model/MyDB.h"
#include "project/Clipboard.h"
#include "project/ErrorReport.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"
#include "project/XmlElements.h"

namespace {

class SilentSink : public dravona::ErrorSink {
public:
    void show(const dravona::Message&) override {}
};
SilentSink silent;

// The upgrade of old files reads program settings: the fuzzer's own, away from the user's.
dravona::ProgramSettings& fuzzSettings() {
    static dravona::ProgramSettings settings("/tmp/dravona-fuzz-settings-" + std::to_string(getpid()) + ".xml");
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    dravona::MyDB project;
    project.reset();
    if (dravona::readXMLText(fuzzSettings(), bytes, project, silent)) {
        std::string written = dravona::projectToXmlText(project);
        dravona::MyDB again;
        again.reset();
        if (!dravona::readXMLText(fuzzSettings(), written, again, silent)) {
            std::fprintf(stderr, "a project that was read did not read back after writing:\n%s\n", written.c_str());
            std::abort();
        }
        // Nothing is lost on the way: the same tables, each with the same fields.
        bool same = again.Tables.Count() == project.Tables.Count();
        for (long i = 1; same && i <= project.Tables.Count(); ++i)
            same = again.Tables.Item(i)->name == dravona::xmlSafeText(project.Tables.Item(i)->name) &&
                   again.Tables.Item(i)->Fields.Count() == project.Tables.Item(i)->Fields.Count();
        if (!same) {
            std::fprintf(stderr, "a project read back with other tables or fields than were written:\n%s\n", written.c_str());
            std::abort();
        }
        // A file the program wrote, read and written again, gives the same bytes.
        const std::string rewritten = dravona::projectToXmlText(again);
        if (rewritten != written) {
            std::fprintf(stderr, "a written project was written differently after reading it back:\n%s\n---\n%s\n",
                         written.c_str(), rewritten.c_str());
            std::abort();
        }
    }

    if (auto table = dravona::tableFromClipboardText(bytes, silent)) (void)dravona::tableClipboardText(*table);
    if (auto field = dravona::fieldFromClipboardText(bytes)) (void)dravona::fieldClipboardText(*field);
    return 0;
}
