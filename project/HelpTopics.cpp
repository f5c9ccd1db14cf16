#include "project/HelpTopics.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "project/OutputFolders.h"
#include "project/Paths.h"

namespace dravona {

const char* const noHelpTopicText = "No help topics found for this item.";
const char* const helpFileErrorText = "Error opening the help file 'con_help'. Please reinstall the file.";

namespace {

// Reads the fields of the file one at a time.
class FieldReader {
public:
    explicit FieldReader(const std::string& text) : t_(text) {}
    bool atEnd() const { return p_ >= t_.size(); }
    // The next field; false when the text ended before one began.
    bool next(std::string& field) {
        field.clear();
        if (p_ >= t_.size()) return false;
        while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t')) ++p_;
        if (p_ < t_.size() && t_[p_] == '"') {
            const std::size_t close = t_.find('"', p_ + 1);
            if (close == std::string::npos) {
                field = t_.substr(p_ + 1);
                p_ = t_.size();
                return true;
            }
            field = t_.substr(p_ + 1, close - p_ - 1);
            p_ = close + 1;
            // What follows the closing quote up to the separator is dropped.
            while (p_ < t_.size() && t_[p_] != ',' && t_[p_] != '\r' && t_[p_] != '\n') ++p_;
        } else {
            while (p_ < t_.size() && t_[p_] != ',' && t_[p_] != '\r' && t_[p_] != '\n') field += t_[p_++];
        }
        skipSeparator();
        return true;
    }

private:
    void skipSeparator() {
        if (p_ >= t_.size()) return;
        if (t_[p_] == ',') ++p_;
        else if (t_[p_] == '\r') {
            ++p_;
            if (p_ < t_.size() && t_[p_] == '\n') ++p_;
        } else if (t_[p_] == '\n') ++p_;
    }
    const std::string& t_;
    std::size_t p_ = 0;
};

std::string removeAll(std::string s, char c) {
    s.erase(std::remove(s.begin(), s.end(), c), s.end());
    return s;
}

std::string shownText(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "%%") == 0) {
            out += "\r\n\r\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::optional<HelpTopic> findHelpTopic(const std::string& fileText, const std::string& id) {
    FieldReader reader(fileText);
    std::string fid, title, text;
    while (!reader.atEnd()) {
        if (!reader.next(fid) || !reader.next(title) || !reader.next(text)) return std::nullopt;
        if (removeAll(fid, '\n') == id) return HelpTopic{true, title, shownText(text)};
    }
    return HelpTopic{false, "", noHelpTopicText};
}

std::optional<HelpTopic> readHelpTopic(const std::string& path, const std::string& id) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return findHelpTopic(s.str(), id);
}

std::string helpTopicsFile() { return installationFolder() + "/con_help"; }

std::string helpPicture(const std::string& id) {
    for (const char* ext : {".gif", ".png"}) {
        const std::string p = installationFolder() + "/helpImages/" + id + ext;
        if (fileExists(p)) return p;
    }
    return "";
}

}  // namespace dravona
