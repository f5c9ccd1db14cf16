#pragma once
#include <string>

#include "model/MyDB.h"

namespace dravona {

bool openProject(const std::string& fileName);
void newProject();
bool readXML(const std::string& path, MyDB& project);

}  // namespace dravona
