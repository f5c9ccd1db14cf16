#pragma once
// The project that a test program works on, under the names the tests use: `db` and
// `projectSaved`, and the File commands on it. Unit tests hold one of their own; the window tests
// use the one they hand to the windows they make (testDesktop()).
#include <memory>
#include <string>

#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/OpenProject.h"
#include "project/SelfTest.h"
#ifdef DRAVONA_DESKTOP_TESTS
#include "desktop/DesktopProject.h"
#include "tests/desktop/TestApplication.h"
#endif

namespace dravona {

inline OpenedProject& testProject() {
#ifdef DRAVONA_DESKTOP_TESTS
    return testDesktop().open;
#else
    static OpenedProject open;
    return open;
#endif
}

// Messages about the test project go to `sink` while the guard lives.
class ProjectMessagesTo {
public:
    explicit ProjectMessagesTo(ErrorSink& sink) : previous_(testProject().errorSink) { testProject().errorSink = &sink; }
    ~ProjectMessagesTo() { testProject().errorSink = previous_; }
    ProjectMessagesTo(const ProjectMessagesTo&) = delete;
    ProjectMessagesTo& operator=(const ProjectMessagesTo&) = delete;

private:
    ErrorSink* previous_;
};

inline std::unique_ptr<MyDB>& db = testProject().db;
inline bool& projectSaved = testProject().projectSaved;

inline void newProject() { newProject(testProject()); }
inline bool openProject(ProgramSettings& settings, const std::string& fileName) { return openProject(settings, testProject(), fileName); }
inline void addRecentFile(ProgramSettings& settings, const std::string& path) { addRecentFile(settings, testProject(), path); }
inline bool openRecentFile(ProgramSettings& settings, int n) { return openRecentFile(settings, testProject(), n); }
inline void setProjectWindowHooks(ProjectWindowHooks hooks) { testProject().hooks = std::move(hooks); }
inline SelfTestResult runSelfTest(ProgramSettings& settings, const std::string& name) {
    return runSelfTest(settings, testProject(), name);
}

// The warning shown on opening the project file `path` whose texts hold bytes that are not UTF-8;
// `places` are its lines that name those texts, each ending in CR LF.
inline std::string notUtf8Warning(const std::string& path, const std::string& places) {
    return "The project file '" + path + "' has texts holding bytes that are not UTF-8:\r\n" + places +
           "\r\nA project file holds UTF-8 text only: saving the project writes each of these bytes as the "
           "replacement character \xef\xbf\xbd. To keep what they stand for, retype these texts before saving, or "
           "convert the file to UTF-8 in a text editor and open it again.";
}

}  // namespace dravona
