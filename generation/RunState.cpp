#include "generation/RunState.h"

namespace dravona {

bool unattendedGeneration = false;
bool uploadAfterGenerate = false;
bool cancelGeneration = false;
bool notFirstGeneration = false;
bool tableListChanged = false;
bool imageUploadsExist = false;
bool appUsesThumbnails = false;
bool writeDocComments = false;
CommandLineArgs commandLineArgs;
std::string generationTag;
std::array<std::string, imageListSize> imageList;

void populateImageList() {
    static const char* const names[] = {"table.gif",  "blank.gif",          "handshake.svg",
                                        "loading.gif", "nicEdit.js",        "nicEditorIcons.gif",
                                        "photo.gif",  "logo.png",           "shortcuts.js"};
    size_t i = 0;
    for (const char* n : names) imageList[i++] = n;
    imageList[i] = "";
}

}  // namespace dravona
