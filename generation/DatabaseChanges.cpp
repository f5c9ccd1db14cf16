/*
 * Puts the pending database changes of a project into sentences for the run's summary.
 * databaseChangesLines() sorts each queued ALTER TABLE statement by pattern, nets the statements
 * of a table against each other and writes one line per table. tablesNoLongerServed() compares the
 * page files in the output folder with the project's tables; the names it finds have the form that
 * databaseChangesLines() takes as its second argument.
 */
#include "generation/DatabaseChanges.h"

#include <algorithm>
#include <filesystem>
#include <regex>

#include "model/MyDB.h"
#include "project/EditorCommands.h"

namespace dravona {

namespace {

// Example: a, b, c gives "a, b and c"; two names are joined by " and " alone, and no names give
// "".
std::string listed(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}

bool holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void addOnce(std::vector<std::string>& names, const std::string& name) {
    if (!holds(names, name)) names.push_back(name);
}

// Also takes whole phrases, as in "columns a renamed to b and c renamed to d".
std::string columns(const std::vector<std::string>& names) {
    return (names.size() == 1 ? "column " : "columns ") + listed(names);
}

}  // namespace

std::vector<std::string> databaseChangesLines(const RunTouchedMembers& queued, const std::vector<std::string>& noLongerServed) {
    // A pattern has to cover the whole statement, and [\s\S]* is used because a dot would stop at
    // a line break. The table name is matched as the literal placeholder. ADD and DROP of a key
    // cannot be mistaken for a column, since the column patterns want a backquote right after the
    // verb.
    static const std::regex change(R"(\s*ALTER TABLE `%%TABLENAME%%` CHANGE `([^`]*)` `([^`]*)` [\s\S]*)");
    static const std::regex add(R"(\s*ALTER TABLE `%%TABLENAME%%` ADD `([^`]*)` [\s\S]*)");
    static const std::regex drop(R"(\s*ALTER TABLE `%%TABLENAME%%` DROP `([^`]*)`;;\s*)");
    static const std::regex key(R"(\s*ALTER TABLE `%%TABLENAME%%` (ADD|DROP) (UNIQUE|INDEX|PRIMARY KEY)[\s\S]*)");
    std::vector<std::string> lines;
    for (const RunTouchedMembers::Table& t : queued.tables) {
        std::vector<std::string> parts;
        if (!t.originalName.empty() && t.originalName != t.name) parts.push_back("renamed from " + t.originalName);
        // What the statements come to, in the order the database takes them: a column added and then
        // renamed is added under its last name; a column renamed twice is named by its first and last
        // names; a column added and then dropped is not named.
        std::vector<std::pair<std::string, std::string>> renames;  // first name, last name
        std::vector<std::string> changed, added, dropped;
        // Searches by the last name, because a later statement calls the column by the name it has
        // at that point.
        const auto renameOf = [&renames](const std::string& now) {
            return std::find_if(renames.begin(), renames.end(), [&](const auto& r) { return r.second == now; });
        };
        bool keys = false, other = false;
        for (const std::string& statement : queuedStatements(t.alterSQL)) {
            std::smatch m;
            if (std::regex_match(statement, m, change)) {
                const std::string from = m[1], to = m[2];
                if (from == to) {
                    // The same name twice means that the column's definition changed. A column
                    // already listed as added or renamed is not named again for that.
                    if (!holds(added, to) && renameOf(to) == renames.end()) addOnce(changed, to);
                } else if (auto a = std::find(added.begin(), added.end(), from); a != added.end()) {
                    *a = to;
                } else if (auto r = renameOf(from); r != renames.end()) {
                    // The first name stays: a to b and then b to c leaves the pair a, c.
                    r->second = to;
                } else {
                    // a column renamed is named as such, whatever else changed in it
                    std::erase(changed, from);
                    renames.emplace_back(from, to);
                }
            } else if (std::regex_match(statement, m, key)) {
                keys = true;
            } else if (std::regex_match(statement, m, add)) {
                addOnce(added, m[1]);
            } else if (std::regex_match(statement, m, drop)) {
                const std::string name = m[1];
                // The removal outweighs earlier changes to the column.
                std::erase(changed, name);
                if (holds(added, name)) {
                    std::erase(added, name);
                } else if (auto r = renameOf(name); r != renames.end()) {
                    // Reported under the name the column had before the queue: a renamed to b and
                    // then b dropped reads as a removed.
                    addOnce(dropped, r->first);
                    renames.erase(r);
                } else {
                    addOnce(dropped, name);
                }
            } else if (statement.find_first_not_of(" ;") != std::string::npos) {
                // Any statement that no pattern fits ends up here, unless it holds nothing but
                // blanks and semicolons.
                other = true;
            }
        }
        std::vector<std::string> renamed;
        // A column renamed away and back again, a to b to a, has equal names here and counts as
        // changed.
        for (const auto& [first, last] : renames)
            if (first != last) renamed.push_back(first + " renamed to " + last);
            else addOnce(changed, first);
        if (!renamed.empty()) parts.push_back(columns(renamed));
        if (!changed.empty()) parts.push_back(columns(changed) + " changed");
        if (!added.empty()) parts.push_back(columns(added) + " added");
        if (!dropped.empty()) parts.push_back(columns(dropped) + " removed with what " + (dropped.size() == 1 ? "it holds" : "they hold"));
        // A changed primary key hides the general remark about keys, so a table gets one of the
        // two at most.
        if (t.pkChanged) parts.push_back("primary key changed");
        else if (keys) parts.push_back("keys changed");
        if (other) parts.push_back("other changes");
        // Nothing is left to say when the statements cancel out, such as a column added and
        // dropped again.
        if (parts.empty()) continue;
        std::string line = "Table " + t.name + ": ";
        // Example: "Table orders: column a renamed to b; keys changed."
        for (std::size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? "" : "; ") + parts[i];
        lines.push_back(line + ".");
    }
    for (const std::string& name : noLongerServed)
        lines.push_back("Table " + name + ": no longer in the project, so the application serves it to nobody.");
    return lines;
}

std::vector<std::string> tablesNoLongerServed(const std::string& folder, const MyDB& project,
                                              const std::function<bool(const std::string& rel)>& isRecorded) {
    // Has to match the page name that tableFileNames() in generation/GenFiles.cpp builds for a
    // table.
    static const std::string page = "_view.php";
    std::vector<std::string> found;
    std::error_code ec;
    // Errors go to ec instead of being thrown: a missing folder gives an empty result, and a
    // failure midway ends the loop with what was found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        // Demanding more than the suffix leaves out a file called just "_view.php", which would
        // give an empty table name.
        if (file.size() <= page.size() || file.compare(file.size() - page.size(), page.size(), page) != 0) continue;
        const std::string name = file.substr(0, file.size() - page.size());
        bool known = false;
        for (const MyTable& t : project.Tables)
            if (t.name == name || t.OriginalName == name) known = true;
        // Without a record the file may be someone's own page that merely ends the same way, so it
        // is not reported.
        if (!known && isRecorded(file)) found.push_back(name);
    }
    // A directory is read in no particular order.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace dravona
