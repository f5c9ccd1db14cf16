// Reads mutations of a project file (an element added, removed, repeated, a value out of range, a
// file cut short, another encoding, a table or field twice, tables in another order) and checks that the reader either refuses with a message or
// reads the file faithfully: whatever it reads writes back, reads again to the same bytes, and keeps
// every value of the file that the mutation did not touch and that the unmutated file keeps.
//
//   mutation_loop <project.vnx> [rounds] [seed]
//
// Prints each finding with the mutation that led to it and exits non-zero when there was one.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>
#include <unistd.h>

#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"

namespace {

class CountingSink : public dravona::ErrorSink {
public:
    std::vector<std::string> shown;
    void show(const dravona::Message& m) override { shown.push_back(m.text); }
};

// Every leaf of the document by a path of element names, tables and fields known by their names.
using Leaves = std::map<std::string, std::string>;

std::string keyOf(pugi::xml_node n) {
    std::string name = n.name();
    if (name == "table" || name == "field") return name + "[" + n.child_value("name") + "]";
    return name;
}

void collect(pugi::xml_node n, const std::string& path, Leaves& out) {
    std::map<std::string, int> seen;
    for (pugi::xml_node c : n.children()) {
        if (c.type() != pugi::node_element) continue;
        std::string key = keyOf(c);
        const int k = seen[key]++;
        if (k) key += "#" + std::to_string(k);
        const std::string p = path + "/" + key;
        bool hasElements = false;
        for (pugi::xml_node g : c.children()) hasElements = hasElements || g.type() == pugi::node_element;
        if (hasElements) collect(c, p, out);
        else out[p] = c.text().get();
    }
}

Leaves leavesOf(const std::string& xml) {
    pugi::xml_document doc;
    doc.load_buffer(xml.data(), xml.size());
    Leaves out;
    collect(doc, "", out);
    return out;
}

// The paths whose value differs (or which are gone) between an input and what was written from it.
std::set<std::string> changedPaths(const Leaves& in, const Leaves& out) {
    std::set<std::string> changed;
    for (const auto& [path, value] : in) {
        auto it = out.find(path);
        if (it == out.end() || it->second != value) changed.insert(path);
    }
    return changed;
}

// The upgrade of old files reads program settings: the loop's own, away from the user's.
const std::string settingsPath = "/tmp/dravona-mutation-settings-" + std::to_string(getpid()) + ".xml";
dravona::ProgramSettings& settings() {
    static dravona::ProgramSettings s(settingsPath);
    return s;
}

struct Outcome {
    bool read = false;
    bool said = false;  // a message was shown
    std::string written;
};

Outcome readAndWrite(const std::string& bytes) {
    Outcome o;
    CountingSink sink;
    dravona::MyDB p;
    p.reset();
    dravona::ReadFailure failure;
    std::vector<dravona::NotUtf8Text> notUtf8;
    o.read = dravona::readXMLText(settings(), bytes, p, sink, &failure, &notUtf8);
    o.said = !sink.shown.empty() || failure.refused || !notUtf8.empty();
    if (o.read) o.written = dravona::projectToXmlText(p);
    return o;
}

std::vector<pugi::xml_node> allElements(pugi::xml_node root) {
    std::vector<pugi::xml_node> all;
    for (pugi::xml_node n = root; n;) {
        if (n.type() == pugi::node_element) all.push_back(n);
        if (n.first_child()) n = n.first_child();
        else {
            while (n && !n.next_sibling() && n != root) n = n.parent();
            if (!n || n == root) break;
            n = n.next_sibling();
        }
    }
    return all;
}

std::string pathOf(pugi::xml_node n) {
    std::string p;
    for (; n && n.type() == pugi::node_element; n = n.parent()) p = "/" + keyOf(n) + p;
    return p;
}

std::string docText(const pugi::xml_document& doc) {
    std::ostringstream s;
    doc.save(s, "  ", pugi::format_default, pugi::encoding_utf8);
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: mutation_loop <project.vnx> [rounds] [seed]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int rounds = argc > 2 ? std::stoi(argv[2]) : 300;
    std::mt19937 rng(argc > 3 ? std::stoul(argv[3]) : 1u);

    const Outcome base = readAndWrite(original);
    if (!base.read) {
        std::cerr << "the unmutated file does not read\n";
        return 1;
    }
    const std::set<std::string> baseChanged = changedPaths(leavesOf(original), leavesOf(base.written));
    for (const std::string& p : baseChanged) std::cerr << "(the unmutated file changes at " << p << ")\n";

    const char* oddValues[] = {"-1", "99999999999", "32768", "-32769", "abc", "", "1e400", "NaN", "True", "0x10",
                               "\xC3\xA9t\xC3\xA9", "  7  "};
    int findings = 0;
    for (int round = 0; round < rounds; ++round) {
        pugi::xml_document doc;
        doc.load_buffer(original.data(), original.size());
        std::vector<pugi::xml_node> elements = allElements(doc.document_element());
        pugi::xml_node target = elements[rng() % elements.size()];
        std::string touched = pathOf(target);
        std::string owner = touched.substr(0, touched.rfind('/'));
        // A table or field renamed (or left without a name, which gives it one) is looked for in its owner.
        if (std::string(target.name()) == "name") owner = owner.substr(0, owner.rfind('/'));
        // An option of the project stands for itself alone.
        if (owner == "/database") owner = touched;
        std::string what;
        std::string bytes;
        switch (rng() % 8) {
            case 6: {  // a table or a field twice: two of one name cannot be told apart
                pugi::xml_node whole = target;
                while (whole && std::string(whole.name()) != "field" && std::string(whole.name()) != "table")
                    whole = whole.parent();
                if (!whole) continue;
                what = "a second " + pathOf(whole);
                whole.parent().insert_copy_after(whole, whole);
                const Outcome o = readAndWrite(docText(doc));
                if (o.read || !o.said) {
                    std::cout << "TWICE: " << what << (o.read ? " is read" : " is refused without a message") << "\n";
                    ++findings;
                }
                continue;
            }
            case 7: {  // the tables in another order: read and written in the file's order
                pugi::xml_node table = target;
                while (table && std::string(table.name()) != "table") table = table.parent();
                if (!table || !table.next_sibling("table")) continue;
                what = "the table " + pathOf(table) + " after the next one";
                const pugi::xml_node next = table.next_sibling("table");
                table.parent().insert_move_after(table, next);
                bytes = docText(doc);
                const Outcome o = readAndWrite(bytes);
                auto order = [](const std::string& xml) {
                    pugi::xml_document d;
                    d.load_buffer(xml.data(), xml.size());
                    std::vector<std::string> names;
                    for (pugi::xml_node t : d.document_element().children("table")) names.push_back(t.child_value("name"));
                    return names;
                };
                if (!o.read || order(o.written) != order(bytes)) {
                    std::cout << "ORDER: " << what << (o.read ? " is written in another order" : " is refused") << "\n";
                    ++findings;
                }
                continue;
            }
            case 0: {  // an element that this version does not know
                const std::string mark = "kept-" + std::to_string(round);
                // Inside an element that holds elements, as a later version would add an option.
                pugi::xml_node e = target;
                if (!e.first_child() || e.first_child().type() != pugi::node_element) e = e.parent();
                e.append_child("laterOption").text().set(mark.c_str());
                what = "an unknown element inside " + pathOf(e);
                bytes = docText(doc);
                const Outcome o = readAndWrite(bytes);
                if (o.read && o.written.find(mark) == std::string::npos) {
                    std::cout << "LOST: " << what << " is gone after saving\n";
                    ++findings;
                }
                continue;
            }
            case 1: {  // a value out of range or of another kind
                if (target.first_child() && target.first_child().type() == pugi::node_element) continue;
                const char* v = oddValues[rng() % (sizeof oddValues / sizeof *oddValues)];
                what = std::string("the value '") + v + "' in " + touched;
                target.text().set(v);
                bytes = docText(doc);
                break;
            }
            case 2: {  // an element removed
                if (std::string(target.name()) == "name") continue;
                what = "removed " + touched;
                target.parent().remove_child(target);
                bytes = docText(doc);
                break;
            }
            case 3: {  // an element repeated with another value (the later one counts)
                if (target.first_child() && target.first_child().type() == pugi::node_element) continue;
                if (std::string(target.name()) == "name") continue;
                pugi::xml_node copy = target.parent().insert_copy_before(target, target);
                copy.text().set("1");
                what = "repeated " + touched + " with 1 before it";
                bytes = docText(doc);
                break;
            }
            case 4: {  // the file cut short
                const size_t at = rng() % original.size();
                bytes = original.substr(0, at);
                what = "cut at byte " + std::to_string(at);
                touched.clear();
                const Outcome o = readAndWrite(bytes);
                const bool onlyTail = original.find('<', original.find("</database>")) == std::string::npos &&
                                      at > original.rfind("</database>");
                if (o.read && !onlyTail) {
                    std::cout << "HALF: " << what << " reads as a whole project\n";
                    ++findings;
                }
                if (!o.read && !o.said) {
                    std::cout << "MUTE: " << what << " is refused without a message\n";
                    ++findings;
                }
                continue;
            }
            default: {  // the file in another encoding
                pugi::xml_node v = target;
                if (v.first_child() && v.first_child().type() == pugi::node_element) continue;
                v.text().set("Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC");
                what = "Latin-1 text in " + touched;
                std::ostringstream s;
                doc.save(s, "  ", pugi::format_default, pugi::encoding_latin1);
                bytes = s.str();
                break;
            }
        }
        if (getenv("MUTATION_TRACE")) std::cerr << "round " << round << ": " << what << "\n";
        const Outcome o = readAndWrite(bytes);
        if (!o.read) {
            if (!o.said) {
                std::cout << "MUTE: " << what << " is refused without a message\n";
                ++findings;
            }
            continue;
        }
        const Outcome again = readAndWrite(o.written);
        if (!again.read || again.written != o.written) {
            std::cout << "UNSTABLE: " << what << " writes a file that does not read back the same\n";
            ++findings;
            continue;
        }
        const Leaves inLeaves = leavesOf(bytes);
        const Leaves outLeaves = leavesOf(o.written);
        for (const std::string& p : changedPaths(inLeaves, outLeaves)) {
            if (baseChanged.count(p)) continue;
            // A value of the table or field that holds the touched one may follow it (a field that became
            // a lookup has no range); the values of other tables and fields stay as they were.
            if (!owner.empty() && (p == owner || p.rfind(owner + "/", 0) == 0 || p.rfind(owner + "#", 0) == 0)) continue;
            auto after = outLeaves.find(p);
            std::cout << "CHANGED: " << what << " changes " << p << " from '" << inLeaves.at(p) << "' to '"
                      << (after == outLeaves.end() ? std::string("(gone)") : after->second) << "'"
                      << (o.said ? " (with a message)" : " silently") << "\n";
            ++findings;
        }
        if (!o.said && !touched.empty()) {
            // The touched value itself: kept, or else refused or told.
            auto a = inLeaves.find(touched);
            auto b = outLeaves.find(touched);
            if (a != inLeaves.end() && b != outLeaves.end() && a->second != b->second &&
                !baseChanged.count(touched))
                std::cout << "NOTE: " << what << " is written back as '" << b->second << "'\n";
        }
    }
    std::remove(settingsPath.c_str());
    std::cout << findings << " findings in " << rounds << " rounds\n";
    return findings ? 1 : 0;
}
