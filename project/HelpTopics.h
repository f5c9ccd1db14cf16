#pragma once
// The help-topics file `con_help` of the installation: records of three fields (topic id, title,
// text) separated by commas and line ends; a field that begins with a double quote runs to the
// next double quote. In a text, line feeds become blanks and "%%" marks a paragraph break.
#include <optional>
#include <string>

namespace dravona {

struct HelpTopic {
    bool found = false;    // false: no record has the id (the text says so)
    std::string title;
    std::string text;      // as shown: paragraph breaks as two line breaks
};

extern const char* const noHelpTopicText;
extern const char* const helpFileErrorText;

// Looks the id up in the text of a help-topics file; the first record with the id wins. Nothing
// when the text ends inside a record before the id was found (a damaged file).
std::optional<HelpTopic> findHelpTopic(const std::string& fileText, const std::string& id);
// The same from the file; nothing when it cannot be read or is damaged.
std::optional<HelpTopic> readHelpTopic(const std::string& path, const std::string& id);

// installation/con_help and installation/helpImages/<id>.gif (or .png).
std::string helpTopicsFile();
std::string helpPicture(const std::string& id);

}  // namespace dravona
