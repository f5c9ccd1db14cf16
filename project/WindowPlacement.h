#pragma once
// Where the main window opens: the placement stored in the settings, checked against the screens,
// and the placement remembered on every resize.
#include <string>
#include <vector>

namespace dravona {

class ProgramSettings;

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct WindowPlacement {
    bool maximized = true;
    int left = 0, top = 0, width = 800, height = 600;
};

// The stored placement (settings window.state, .left, .top, .width, .height, each stored with its
// default when missing). A rectangle is kept when it lies on one of the screens (the first is the
// primary one): its height between 200 and the screen's, its width between 250 and the screen's,
// its left edge within the screen's left half and its top edge within its upper half. Any other
// rectangle, or a value that is not a whole number, gives the primary screen's left, top, width
// and height less 40. State "0" is a normal window; anything else is maximized.
WindowPlacement storedWindowPlacement(ProgramSettings& settings, const std::vector<ScreenRect>& screens);
// The same check for given values (texts as stored).
WindowPlacement checkedWindowPlacement(const std::string& state, const std::string& left, const std::string& top,
                                       const std::string& width, const std::string& height,
                                       const std::vector<ScreenRect>& screens);

// Remembers the window after a resize or move: a maximized window stores only its state, so the
// last normal rectangle is kept; a minimized one stores nothing.
void saveWindowPlacement(ProgramSettings& settings, bool minimized, bool maximized, int left, int top, int width, int height);

}  // namespace dravona
