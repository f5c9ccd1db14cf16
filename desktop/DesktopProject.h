#pragma once
// The desktop's one object for the open project: the project open in the designer, the generation
// state that goes with it and the program's settings. Whoever starts the desktop makes one and
// hands it to the main window, which hands it (or its open project and settings) to each window and
// dialog it opens.
#include "desktop/DesktopHelpers.h"
#include "generation/RunState.h"
#include "project/OpenProject.h"

namespace dravona {

class ProgramSettings;

struct DesktopProject {
    explicit DesktopProject(ProgramSettings& programSettings) : settings(programSettings) {
        open.errorSink = &desktopMessages();
    }
    // The program's settings, owned by whoever started the desktop.
    ProgramSettings& settings;
    // The open project and its saved flag.
    OpenedProject open;
    // The desktop's generation state: its command line, run flags, list of generated files and log.
    GenerationState generation;
};

}  // namespace dravona
