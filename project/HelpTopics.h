#pragma once
// The help-topics file of the installation (`con_help`): records of three fields, the topic id, its
// title and its text. Fields are separated by commas and line ends; a field that begins with a
// double quote runs to the next double quote (so it may hold commas and line breaks), and what
// follows its closing quote up to the next comma or line end is dropped. The first record with an
// id wins.
#include <optional>
#include <stdexcept>
#include <string>

namespace dravona {

struct HelpTopic {
    std::string id;
    std::string title;
    std::string text;  // as the file holds it; see helpTopicDisplayText
};

// The file cannot be opened, or it ends inside a record.
struct HelpFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The topic whose id (without line feeds) equals `id` exactly; nullopt when the file holds none.
std::optional<HelpTopic> findHelpTopic(const std::string& path, const std::string& id);
// The same over the file's contents.
std::optional<HelpTopic> findHelpTopicIn(const std::string& contents, const std::string& id);
// A topic's text as shown: line feeds become blanks, each "%%" a paragraph break (two line breaks).
std::string helpTopicDisplayText(const std::string& text);

}  // namespace dravona
