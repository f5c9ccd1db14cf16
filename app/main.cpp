// dravona: generates a database web application from a project file, unattended from the command
// line or through the desktop window.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/Unattended.h"
#include "generation/CommandLine.h"
#include "generation/RunState.h"
#include "generation/UploadHandler.h"
#include "project/ErrorReport.h"
#include "project/OpenProject.h"
#include "model/ModelSettings.h"
#include "project/Paths.h"
#include "project/Settings.h"
#include "project/UploadKey.h"
#include "upload/CommandLineUpload.h"

#ifdef DRAVONA_HAVE_DESKTOP
#include "desktop/DesktopApp.h"
#elif defined(DRAVONA_DESKTOP_PROGRAM)
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// Hands the whole command line over to the desktop program beside this one; returns only when it
// cannot be started.
int startDesktopProgram(char** argv) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string desktop = ((ec ? std::filesystem::path(argv[0]) : self).parent_path() / DRAVONA_DESKTOP_PROGRAM).string();
    ::execv(desktop.c_str(), argv);
    std::cerr << "Dravona: cannot start the desktop (" << desktop << ": " << std::strerror(errno)
              << "); use --generate <project> --output <folder> for a run without a window.\n";
    return 1;
}

}  // namespace
#endif

namespace {

// Whether a window system is there for the designer: a platform chosen for Qt that needs no
// display server (offscreen, vnc, ...), else the display server that the chosen or usual platform
// connects to.
bool displayAvailable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string chosen = platform ? platform : "";
    if (chosen.rfind("xcb", 0) == 0) return set("DISPLAY");
    if (chosen.rfind("wayland", 0) == 0) return set("WAYLAND_DISPLAY");
    if (!chosen.empty()) return true;
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace dravona;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // The program's generation state, the command line among it, lives as long as the program.
    GenerationState generation;
    CommandLineArgs& commandLineArgs = generation.commandLineArgs;
    Process(arguments, commandLineArgs);
    // These need neither settings nor a display: they are answered before any window system starts.
    if (const std::string unknown = firstUnknownOption(commandLineArgs); !unknown.empty()) {
        std::cerr << "Dravona: unknown option --" << unknown << "\n\n" << usageText();
        return ExitUsage;
    }
    if (const std::string stray = firstStrayArgument(arguments, commandLineArgs); !stray.empty()) {
        std::cerr << "Dravona: unknown option " << stray << " (options begin with two dashes)\n\n" << usageText();
        return ExitUsage;
    }
    if (commandLineArgs.has("help")) {
        std::cout << usageText();
        return ExitSuccess;
    }
    if (commandLineArgs.has("version")) {
        std::cout << "Dravona " << DRAVONA_VERSION << "\n";
        return ExitSuccess;
    }
    // The designer needs a window system; without one, say so instead of failing inside it.
    if (!isUnattendedCommandLine(commandLineArgs) && !displayAvailable()) {
        std::cerr << "Dravona: no display to open the designer on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Use --generate PROJECT.vnx [--output FOLDER] for a run without a window; --help lists the options.\n";
        return ExitUsage;
    }
#if !defined(DRAVONA_HAVE_DESKTOP) && defined(DRAVONA_DESKTOP_PROGRAM)
    if (!isUnattendedCommandLine(commandLineArgs)) return startDesktopProgram(argv);
#endif
    // The program's settings, handed to whatever reads or stores one.
    ProgramSettings settings;
    if (!settings.loadProgramSettings(standardErrorSink())) return 1;
    // The catalogue of data formats that the generated column lists apply, handed to every run
    // from the window and from the command line alike.
    generation.dataFormats = loadDataFormatExpressions(dataFormatsFile(installationFolder()));

    // Without a window, --upload reports on the standard streams; the desktop puts its upload
    // window in place of this.
    // A run from the command line needs no window and no display.
    if (isUnattendedCommandLine(commandLineArgs)) {
        // Start-up makes the secret upload key when the settings hold none, as the window does.
        bool keyMade = false;
        bool keyMissing = false;
        std::string keyNotStored;
        try {
            ensureSecretUploadKey(settings, &keyMade, &keyNotStored);
        } catch (const std::exception& e) {
            std::cerr << "Dravona: no secret upload key could be made (" << e.what() << ").\n";
            keyMissing = true;
        }
        const bool generating = commandLineArgs.has("generate");
        if (keyMade) {
            std::cout << "Dravona: made a new secret upload key and stored it in " << settings.settingsFilePath() << ".\n";
            if (generating)
                std::cout << "The generated 'file-uploader.php' carries it: copy that file to the application's folder "
                             "on the server once, by hand, before the first --upload (and again whenever the key "
                             "changes).\n";
            else
                std::cout << "No 'file-uploader.php' carries it yet: generate the application with --generate, copy its "
                             "'file-uploader.php' to the application's folder on the server, then upload.\n";
            std::cout.flush();
        }
        OpenedProject open;
        const bool urlGiven = !commandLineArgs.value("upload").empty();
        const UploadHandler upload = [&open, &settings, urlGiven] {
            return open.db && uploadFromCommandLine(settings, *open.db, std::cout, std::cerr, urlGiven);
        };
        const int status = runUnattendedCommandLine(open, generation, settings, upload);
        // Said last, where it is read: the run's own lines come before it.
        if (!keyNotStored.empty()) {
            std::cout.flush();
            std::cerr << "Dravona: no secret upload key could be stored: " << keyNotStored << ".\n"
                      << (generating ? "The generated 'file-uploader.php' accepts no upload until a key is stored: make "
                                       "that folder writable, then generate again.\n"
                                     : "No upload is possible until a key is stored: make that folder writable.\n");
            keyMissing = true;
        }
        // A run that could not keep its upload key has not done all it was asked.
        return status == ExitSuccess && keyMissing ? ExitFilesFailed : status;
    }

#ifdef DRAVONA_HAVE_DESKTOP
    return runDesktop(argc, argv, generation, settings);
#else
    std::cerr << "Dravona: this build has no desktop; use --generate <project> --output <folder>.\n";
    return ExitUsage;
#endif
}
