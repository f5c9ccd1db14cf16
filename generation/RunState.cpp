#include "generation/RunState.h"

namespace dravona {

bool unattendedGeneration = false;
bool uploadAfterGenerate = false;
bool cancelGeneration = false;
bool notFirstGeneration = false;
bool tableListChanged = false;
CommandLineArgs commandLineArgs;
std::string generationTag;

}  // namespace dravona
