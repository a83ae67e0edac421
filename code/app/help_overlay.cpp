// help_overlay.cpp -- the controls over the current picture
#include "app/help_overlay.h"

#include <SDL.h>

#include "app/controls.h"
#include "app/player_options.h"
#include "app_state/app_state.h"
#include "app_state/app_state_manager.h"
#include "rendering/font.h"
#include "rendering/render_sys.h"
#include "rendering/screen_text.h"
#include "utils/key_map.h"
#include "utils/keyboard.h"
#include "utils/paths.h"

bool HelpOverlay::sShown = false;
std::string HelpOverlay::sSavePath;
std::string HelpOverlay::sSettingsPath;

namespace
{

const float OVERLAY_OPACITY = 0.85f;
const float HEADING_COLOUR[3] = {1.0f, 0.8f, 0.35f};
const int MARGIN = 4;
const int LINE_SPACING = 7;          // the small font's 6 rows and one blank
const char* const ITEM_GAP = "   ";  // between two keys on a line
// The widest heading the overlay shows; the keys stand to the right of it.
const char* const WIDEST_HEADING = "typed words";

// The small font's width of text; the overlay lays out in it.
int Width(const std::string& text) { return ScreenFont(false)->GetTextWidth(text); }

int TextX() { return MARGIN + Width(std::string(WIDEST_HEADING) + "  "); }

int TextWidth() { return RenderSys::Get()->GetVirtualSizeX() - MARGIN - TextX(); }

// "level selection" and "level complete" head their lines as "selection" and "complete", so the
// keys have room.
std::string Heading(const std::string& where)
{
    const std::string level = "level ";
    return where.compare(0, level.size(), level) == 0 ? where.substr(level.size()) : where;
}

// Adds the items to the lines, as many on one line as fit: the first under its heading.
void Flow(std::vector<std::pair<std::string, std::string>>& lines, const std::string& heading,
          const std::vector<std::string>& items)
{
    const int width = TextWidth();
    for (size_t i = 0; i < items.size(); i++)
    {
        if (i == 0)
            lines.push_back({heading, items[i]});
        else if (Width(lines.back().second + ITEM_GAP + items[i]) <= width)
            lines.back().second += ITEM_GAP + items[i];
        else
            lines.push_back({"", items[i]});
    }
}

// Keeps the end of a long path, where its names are: "...is Tavrin/slot1".
std::string FitPath(const std::string& path, int width)
{
    if (Width(path) <= width)
        return path;
    for (size_t cut = 1; cut < path.size(); cut++)
        if (Width("..." + path.substr(cut)) <= width)
            return "..." + path.substr(cut);
    return "...";
}

std::string ButtonText(int button)
{
    return button == Settings::LAST_BUTTON ? std::string("last") : std::to_string(button);
}

std::vector<std::string> ControllerItems()
{
    Settings defaults;
    const Settings& settings = PlayerOptions::Get() ? PlayerOptions::Get()->GetSettings() : defaults;
    return {"d-pad or stick: arrows", "button " + ButtonText(settings.GetSpaceButton()) + ": space",
            ButtonText(settings.GetCtrlButton()) + ": ctrl", ButtonText(settings.GetEscapeButton()) + ": escape"};
}

}  // namespace

bool HelpOverlay::Update()
{
    const Keyboard* keyboard = Keyboard::Get();
    if (sShown)
    {
        if (keyboard->IsAnyKeyPressed())
            sShown = false;
        return true;
    }
    if (!keyboard->IsKeyPressed(SDLK_F1))
        return false;
    Show();
    return true;
}

void HelpOverlay::Show()
{
    sShown = true;
    const bool hasFolder = !GetDocumentsFolder().empty();
    sSavePath = hasFolder ? GetSaveFolder() + "/slot1" : "none: no documents folder";
    sSettingsPath = hasFolder ? GetSaveFolder() + "/settings" : "none: no documents folder";
    AppStateManager* manager = AppStateManager::Get();
    if (manager && manager->GetCurrentState())
        manager->GetCurrentState()->OnHelpShown();
}

std::vector<std::pair<std::string, std::string>> HelpOverlay::Lines()
{
    std::vector<std::pair<std::string, std::string>> lines;
    const KeyMap& map = KeyMap::GetCurrent();
    // One heading per screen; its keys flow on as far as the line is wide.
    std::string where;
    std::vector<std::string> items;
    for (const Control& control : GetControls())
    {
        if (control.where != where && !items.empty())
        {
            Flow(lines, Heading(where), items);
            items.clear();
        }
        where = control.where;
        items.push_back(ControlKeysText(control, map) + ": " + control.effect);
    }
    Flow(lines, Heading(where), items);
    Flow(lines, "controller", ControllerItems());
    const int width = TextWidth();
    lines.push_back({"typed words", "cheats and test words, listed in the readme"});
    lines.push_back({"save", FitPath(sSavePath, width)});
    lines.push_back({"settings", FitPath(sSettingsPath, width)});
    return lines;
}

void HelpOverlay::Draw()
{
    if (!sShown)
        return;
    RenderSys* render = RenderSys::Get();
    render->FillScreen(0.0f, 0.0f, 0.0f, OVERLAY_OPACITY);
    const Font* large = ScreenFont(true);
    const Font* small = ScreenFont(false);
    DrawCentredLine(large, "controls", MARGIN, 1.0f, 1.0f, 1.0f);
    int y = MARGIN + large->GetHeight() + MARGIN;
    const int textX = TextX();
    for (const std::pair<std::string, std::string>& line : Lines())
    {
        small->Draw(line.first, MARGIN, y, HEADING_COLOUR[0], HEADING_COLOUR[1], HEADING_COLOUR[2], 1.0f);
        small->Draw(line.second, textX, y, 1.0f, 1.0f, 1.0f, 1.0f);
        y += LINE_SPACING;
    }
}
