#include "project/HelpTopics.h"

#include <fstream>
#include <sstream>

namespace dravona {

namespace {

class FieldReader {
public:
    explicit FieldReader(const std::string& s) : s_(s) {}

    // Whether only blanks and line ends remain.
    bool atEnd() const {
        for (std::size_t i = at_; i < s_.size(); ++i)
            if (s_[i] != ' ' && s_[i] != '\t' && s_[i] != '\r' && s_[i] != '\n') return false;
        return true;
    }

    bool read(std::string& field) {
        field.clear();
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t')) ++at_;
        if (at_ >= s_.size()) return false;
        if (s_[at_] == '"') {
            const std::size_t close = s_.find('"', at_ + 1);
            if (close == std::string::npos) {
                field = s_.substr(at_ + 1);
                at_ = s_.size();
                return true;
            }
            field = s_.substr(at_ + 1, close - at_ - 1);
            at_ = close + 1;
            while (at_ < s_.size() && s_[at_] != ',' && s_[at_] != '\r') ++at_;
        } else {
            const std::size_t start = at_;
            while (at_ < s_.size() && s_[at_] != ',' && s_[at_] != '\r') ++at_;
            field = s_.substr(start, at_ - start);
            while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.pop_back();
        }
        skipSeparator();
        return true;
    }

private:
    void skipSeparator() {
        if (at_ >= s_.size()) return;
        if (s_[at_] == ',') ++at_;
        else if (s_[at_] == '\r') {
            ++at_;
            if (at_ < s_.size() && s_[at_] == '\n') ++at_;
        }
    }

    const std::string& s_;
    std::size_t at_ = 0;
};

std::string withoutLineFeeds(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\n') out += c;
    return out;
}

}  // namespace

std::optional<HelpTopic> findHelpTopicIn(const std::string& contents, const std::string& id) {
    FieldReader reader(contents);
    while (!reader.atEnd()) {
        HelpTopic t;
        if (!reader.read(t.id) || !reader.read(t.title) || !reader.read(t.text))
            throw HelpFileError("the help file ends inside a record");
        if (withoutLineFeeds(t.id) == id) {
            t.id = id;
            return t;
        }
    }
    return std::nullopt;
}

std::optional<HelpTopic> findHelpTopic(const std::string& path, const std::string& id) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw HelpFileError("cannot open " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    return findHelpTopicIn(ss.str(), id);
}

std::string helpTopicDisplayText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') out += ' ';
        else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            out += "\r\n\r\n";
            ++i;
        } else out += text[i];
    }
    return out;
}

}  // namespace dravona
