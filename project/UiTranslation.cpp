#include "project/UiTranslation.h"

#include <charconv>
#include <memory>
#include <pugixml.hpp>

#include "project/ErrorReport.h"
#include "project/Paths.h"
#include "project/Settings.h"

namespace dravona {

namespace {
struct TranslationState {
    std::string language;
    std::unique_ptr<pugi::xml_document> doc;
};

TranslationState& state() {
    static TranslationState s;
    return s;
}

// The language names a file of the languages folder, nothing more: no folders, no "..".
bool plainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Settles the language of the run; true when a translation document is loaded.
bool settleLanguage(ProgramSettings& settings, ErrorSink& errors) {
    auto& s = state();
    if (s.language == "english") return false;
    if (!s.language.empty()) return s.doc != nullptr;
    std::string lang = settings.setting("uiLang", retrieveValueOnly);
    if (lang.empty()) lang = settings.setting("uiLang", "english");
    if (lang == "english" || lang.empty()) {
        s.language = "english";
        return false;
    }
    std::string path = installationFolder() + "/languages/" + lang + ".xml";
    auto doc = std::make_unique<pugi::xml_document>();
    if (plainFileName(lang) && doc->load_file(path.c_str()) && doc->document_element()) {
        s.language = lang;
        s.doc = std::move(doc);
        return true;
    }
    showMessage(errors, "Error loading " + path + "\r\nWill revert UI to English.", MessageIcon::Exclamation,
                "Couldn't translate UI");
    s.language = "english";
    return false;
}
}  // namespace

std::vector<CaptionTranslation> translationsFor(ProgramSettings& settings, const std::string& windowName, ErrorSink& errors) {
    if (!settleLanguage(settings, errors)) return {};
    return settledTranslationsFor(windowName);
}

std::vector<CaptionTranslation> settledTranslationsFor(const std::string& windowName) {
    std::vector<CaptionTranslation> list;
    if (!state().doc) return list;
    pugi::xml_node window = state().doc->document_element().child(windowName.c_str());
    for (pugi::xml_node e = window.first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element) continue;
        CaptionTranslation t;
        t.control = e.name();
        if (pugi::xml_attribute index = e.attribute("Index")) {
            std::string text = index.value();
            int n = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (ec != std::errc() || end != text.data() + text.size()) continue;  // no such member
            t.index = n;
        }
        for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) t.caption += c.value();
        list.push_back(std::move(t));
    }
    return list;
}

const std::string& currentUiLanguage() { return state().language; }

void resetUiTranslation() {
    state().language.clear();
    state().doc.reset();
}

}  // namespace dravona
