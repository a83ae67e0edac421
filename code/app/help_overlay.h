// help_overlay.h -- F1 on every screen: the controls over the darkened picture, until any key
#pragma once

#include <string>
#include <vector>

// Shown over whatever screen is current; while it is shown the screens are drawn but not
// updated, so nothing moves behind it, and a level is paused when it opens (and stays paused
// when it closes). The game and the tools both have it: it changes nothing until F1 is pressed.
class HelpOverlay
{
public:
    // F1 shows it (telling the current screen), any key pressed hides it again. True when the
    // screens must not be updated in this frame: while it is shown, and in the frame of the key
    // that shows or hides it, so that key does nothing else.
    static bool Update();
    // Draws it over the frame when it is shown.
    static void Draw();

    static bool IsShown() { return sShown; }
    static void Hide() { sShown = false; }

    // The lines it shows under its title, as (heading, text) pairs; a heading is empty on a
    // line that goes on from the one above.
    static std::vector<std::pair<std::string, std::string>> Lines();

private:
    static void Show();

    static bool sShown;
    static std::string sSavePath;  // read when shown: finding the documents folder touches the disk
    static std::string sSettingsPath;
};
