#pragma once
// defaultLang.php: the generated application's table of English interface texts ($TranslationEn).
#include <string>

namespace dravona {

class RunContext;

// Path of the file relative to the output folder.
inline constexpr const char* kDefaultLangFile = "defaultLang.php";
// Text of the file's entry in the generation log; the file writer appends the outcome.
inline constexpr const char* kDefaultLangLogEntry = "Generating defaultLang.php ...";

// The whole text of defaultLang.php. It depends on nothing of the project, so every generated
// application gets the same file. Lines end with "\n"; the file writer turns them into CR LF.
std::string defaultLangText();

}  // namespace dravona

namespace dravona {

// Writes defaultLang.php below the output folder of the run through the file writer, with its
// log entry.
void DoDefaultLang(RunContext& ctx);

}  // namespace dravona
