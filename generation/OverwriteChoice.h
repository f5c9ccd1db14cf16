#pragma once
// The logic of the overwrite dialog: which existing files of the output folder a run replaces.
// The window (desktop) shows the two lists and forwards ticks and clicks; an unattended run
// accepts without a window.
#include <string>
#include <vector>

namespace dravona {

class MyDB;
struct GenerationState;
class GenFileList;

class OverwriteChoice {
public:
    // The choice works on the list of generated files of `state` and answers for its unattended
    // runs.
    explicit OverwriteChoice(GenerationState& state);

    enum class Load {
        AcceptedEmptyFolder,  // no file of the list in the folder: accepted, nothing shown
        AcceptedUnattended,   // an unattended run whose project records its choices: accepted
        Ask,                  // the lists are to be shown and the user decides
    };

    // Builds the list of generated files for `project` and `folder`, sets notFirstGeneration and,
    // when the folder holds generated files, fills the two lists. A file as the run that wrote it
    // left it (by the record of written files) starts ticked; then the project's recorded choices
    // apply; a file changed since the run that wrote it starts unticked whatever they say.
    Load load(MyDB& project, const std::string& folder);
    // Where the runs' records of the files they wrote are kept (see WrittenFiles).
    std::string recordFolder;

    std::string headerText() const { return header_; }
    const std::vector<std::string>& codeFiles() const { return code_; }
    const std::vector<std::string>& appearanceFiles() const { return appearance_; }

    bool ticked(const std::string& fname) const;
    // Whether the file was changed since the run that wrote it.
    bool editedByHand(const std::string& fname) const;
    // A tick changed on a line: the file's entry follows it, and (unless the lists are being
    // filled) the project records the choice in FilesToOverwrite or FilesToKeep.
    void setTick(const std::string& fname, bool tick);
    // The "all" buttons of one list.
    void setAll(bool codeList, bool tick);

    // "<n> selected, <n> skipped, <n> total." and whether it is drawn highlighted (some unticked).
    std::string counterText(bool codeList) const;
    bool counterHighlighted(bool codeList) const;
    // Enabled states of Overwrite All and Skip All of one list.
    bool overwriteAllEnabled(bool codeList) const;
    bool skipAllEnabled(bool codeList) const;
    // The status text of a clicked line.
    std::string statusText(const std::string& fname) const;

    // Clears cancelGeneration. The ticks the user set are in the project's lists already; the ones
    // left as proposed are not recorded, so later runs propose them afresh.
    void ok();
    // Leaves cancelGeneration set, and the project's lists as they were before the lists were shown:
    // the ticks set in a cancelled dialog are not recorded.
    void cancel();

    bool autoCheck = false;
    // Set until the choice is accepted.
    bool cancelGeneration = true;
    // The output folder already held at least one file of the list of generated files.
    bool notFirstGeneration = false;

private:
    GenFileList& genFiles();
    const GenFileList& genFiles() const;
    GenerationState& state_;
    MyDB* project_ = nullptr;
    std::string folder_;
    std::string header_;
    std::vector<std::string> code_, appearance_;
    bool shown_ = false;
    std::string filesToKeepBefore_, filesToOverwriteBefore_;
};

}  // namespace dravona
