#include "project/WindowPlacement.h"

#include <charconv>
#include <optional>

#include "project/Settings.h"

namespace dravona {

namespace {

std::optional<long> wholeNumber(const std::string& text) {
    std::size_t b = text.find_first_not_of(' ');
    std::size_t e = text.find_last_not_of(' ');
    if (b == std::string::npos) return std::nullopt;
    long value = 0;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

bool fitsScreen(long left, long top, long width, long height, const ScreenRect& s) {
    const long l = left - s.x, t = top - s.y;
    const long W = s.width, H = s.height;
    if (height > H || height < 200 || width > W || width < 250) return false;
    // Compared as the halves are: 960 of a 1920 wide screen is still on it, 961 is not.
    if (l < 0 || 2 * l > W || t < 0 || 2 * t > H) return false;
    return true;
}

}  // namespace

WindowPlacement checkedWindowPlacement(const std::string& state, const std::string& left, const std::string& top,
                                       const std::string& width, const std::string& height,
                                       const std::vector<ScreenRect>& screens) {
    WindowPlacement p;
    p.maximized = wholeNumber(state) != 0L;
    const ScreenRect primary = screens.empty() ? ScreenRect{0, 0, 1024, 768} : screens.front();
    const auto l = wholeNumber(left), t = wholeNumber(top), w = wholeNumber(width), h = wholeNumber(height);
    if (l && t && w && h) {
        for (const ScreenRect& s : screens)
            if (fitsScreen(*l, *t, *w, *h, s)) {
                p.left = static_cast<int>(*l);
                p.top = static_cast<int>(*t);
                p.width = static_cast<int>(*w);
                p.height = static_cast<int>(*h);
                return p;
            }
    }
    p.left = primary.x;
    p.top = primary.y;
    p.width = primary.width;
    p.height = primary.height - 40;
    return p;
}

WindowPlacement storedWindowPlacement(ProgramSettings& settings, const std::vector<ScreenRect>& screens) {
    const std::string state = settings.RegisteryGetSetting("window.state", "2");
    const std::string top = settings.RegisteryGetSetting("window.top", "0");
    const std::string height = settings.RegisteryGetSetting("window.height", "600");
    const std::string width = settings.RegisteryGetSetting("window.width", "800");
    const std::string left = settings.RegisteryGetSetting("window.left", "0");
    return checkedWindowPlacement(state, left, top, width, height, screens);
}

void saveWindowPlacement(ProgramSettings& settings, bool minimized, bool maximized, int left, int top, int width, int height) {
    if (minimized) return;
    if (maximized) {
        settings.saveSetting("window.state", "2");
        return;
    }
    settings.saveSetting("window.left", std::to_string(left));
    settings.saveSetting("window.top", std::to_string(top));
    settings.saveSetting("window.width", std::to_string(width));
    settings.saveSetting("window.height", std::to_string(height));
    settings.saveSetting("window.state", "0");
}

}  // namespace dravona
