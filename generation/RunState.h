#pragma once
// The generation side of the program: the flags that the callers set before a run, the command
// line the program was started with, and what the program keeps from one run of the open project
// to the next. Whoever runs the program (the desktop, the command line) holds one beside the open
// project and hands it to each run.
#include <string>

#include "generation/CommandLineArgs.h"
#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "model/ModelSettings.h"

namespace dravona {

struct GenerationState {
    // Options of the command line the program was started with.
    CommandLineArgs commandLineArgs;
    // The run is not watched: no beep at the end, the output-folder and overwrite dialogs confirm
    // themselves where they can, a failing log file shows no box.
    bool unattendedGeneration = false;
    // The run ends by handing over to the uploader.
    bool uploadAfterGenerate = false;
    // A table was added or deleted since the last completed run.
    bool tableListChanged = false;
    // The outcome mark of the log window: "" while a run goes on or after a passed check,
    // "hasErrors" after a failed check.
    std::string generationTag;
    // The list of generated files of the last run: its ticks are the starting point of the next.
    GenFileList genFiles;
    // The log of the current (or last) run.
    GenerationLog generationLog;
    // The installation's catalogue of data formats, loaded when the program starts: the project
    // check and the generators of each run take it from here.
    DataFormats dataFormats;
};

}  // namespace dravona
