// Stand-in for the project reader while the program is built without it: the real definition in
// the core library takes its place at link time.
#include <iostream>

#include "project/OpenProject.h"

namespace dravona {

__attribute__((weak)) bool openProject(const std::string& fileName) {
    std::cerr << "Dravona: cannot read the project file '" << fileName
              << "': this build has no project file reader.\n";
    return false;
}

}  // namespace dravona
