// settings.cpp -- reading the settings file forgivingly and writing it whole
#include "utils/settings.h"

#include "utils/durable_file.h"
#include "utils/messages.h"
#include "utils/paths.h"
#include "utils/xml_file.h"

#include <sys/stat.h>
#include <tinyxml.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace
{

const char* const SETTINGS_FILE_NAME = "/settings";
const char* const ROOT_NAME = "TavrinSettings";
const char* const FULL_SCREEN_NAME = "FullScreen";
const char* const SOUND_NAME = "Sound";
const char* const CALM_FLASHES_NAME = "CalmFlashes";
const char* const RUN_TIMER_NAME = "RunTimer";
const char* const CONTROLLER_NAME = "Controller";
const char* const SPACE_NAME = "Space";
const char* const CTRL_NAME = "Ctrl";
const char* const ESCAPE_NAME = "Escape";
const char* const KEYBOARD_NAME = "Keyboard";
// The keyboard section's elements, in action order.
const char* const ACTION_ELEMENTS[ACTION_COUNT] = {"Left", "Right",   "Up",   "Down", "Jump",
                                                   "Cast", "Restart", "Back", "Pause"};
const char* const KEY_SEPARATOR = " or ";
const char* const ON = "on";
const char* const OFF = "off";
const char* const LAST = "last";
// A hostile file could name thousands of strangers; the report line stays readable.
const size_t MAX_REPORTED_PROBLEMS = 5;

}  // namespace

namespace
{
// One setting as the reader meets it: its element's name, where its value goes, and whether it
// was met already.
template <typename Value>
struct Entry
{
    const char* name;
    Value* value;
    bool seen;
};

// A name or value from the file as the report quotes it: a hostile file's huge text stays short.
std::string Quoted(const std::string& text)
{
    const size_t MAX_QUOTED = 24;
    return text.size() <= MAX_QUOTED ? text : text.substr(0, MAX_QUOTED) + "...";
}

// Collects what the reader ignored, for the one report line.
class Problems
{
public:
    void Add(const std::string& problem) { mList.push_back(problem); }
    bool IsEmpty() const { return mList.empty(); }
    std::string Join() const
    {
        std::string text;
        for (size_t i = 0; i < mList.size() && i < MAX_REPORTED_PROBLEMS; i++)
            text += (i > 0 ? ", " : "") + mList[i];
        if (mList.size() > MAX_REPORTED_PROBLEMS)
            text += " and " + std::to_string(mList.size() - MAX_REPORTED_PROBLEMS) + " more";
        return text;
    }

private:
    std::vector<std::string> mList;
};
}  // namespace

Settings::Settings()
    : mFullScreen(false), mSoundOn(true), mCalmFlashes(false), mSpaceButton(0), mCtrlButton(1),
      mEscapeButton(LAST_BUTTON)
{
}

std::string Settings::GetDefaultPath()
{
    // Without a documents folder there is no save folder either; the game then runs on the
    // defaults rather than end before the first screen. Nothing is created for a file that may
    // never be written.
    const std::string folder = FindSaveFolder();
    return folder.empty() ? "" : folder + SETTINGS_FILE_NAME;
}

Settings Settings::Load(const std::string& path)
{
    Settings settings;
    std::string report = settings.LoadFromFile(path);
    if (!report.empty())
        PrintMessage("%s", report.c_str());
    return settings;
}

namespace
{

// The element's text, trimmed by TinyXML; empty for an element without text.
std::string TextOf(const TiXmlElement* element)
{
    const char* text = element->GetText();
    return text ? text : "";
}

bool ParseSwitch(const std::string& text, bool& value)
{
    if (text == ON || text == OFF)
    {
        value = text == ON;
        return true;
    }
    return false;
}

bool ParseButton(const std::string& text, int& value)
{
    if (text == LAST)
    {
        value = Settings::LAST_BUTTON;
        return true;
    }
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int number = std::atoi(text.c_str());
    if (number > Settings::MAX_BUTTON)
        return false;
    value = number;
    return true;
}

// Reads the element into the entry of its name; false when no entry has that name. A second
// element of the same name, or a bad value, is reported and leaves the value alone.
template <typename Value, size_t COUNT, typename Parse>
bool ReadEntry(const TiXmlElement* element, Entry<Value> (&entries)[COUNT], Parse parse, const char* expected,
               Problems& problems)
{
    for (Entry<Value>& entry : entries)
    {
        if (element->ValueStr() != entry.name)
            continue;
        std::string text = TextOf(element);
        Value value = *entry.value;
        if (entry.seen)
            problems.Add(Quoted(element->ValueStr()) + " given twice");
        else if (!parse(text, value))
            problems.Add(element->ValueStr() + " \"" + Quoted(text) + "\" (" + expected + ")");
        else
            *entry.value = value;
        entry.seen = true;
        return true;
    }
    return false;
}

// "left ctrl or right ctrl": one or two key names, any case.
bool ParseKeys(const std::string& text, ActionKeys& keys)
{
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ActionKeys read;
    size_t start = 0;
    while (true)
    {
        const size_t end = lower.find(KEY_SEPARATOR, start);
        const int key = KeyFromSettingsName(lower.substr(start, end == std::string::npos ? end : end - start));
        if (key == SDLK_UNKNOWN || read.count == ActionKeys::MAX_KEYS || read.Has(key))
            return false;
        read.keys[read.count++] = key;
        if (end == std::string::npos)
            break;
        start = end + std::strlen(KEY_SEPARATOR);
    }
    keys = read;
    return true;
}

// The keyboard section: each action's keys; a bad entry keeps that action's default, and so do
// actions that would share a key or be left without one.
void ReadKeyboard(const TiXmlElement* section, KeyMap& map, Problems& problems)
{
    ActionKeys keys[ACTION_COUNT];
    Entry<ActionKeys> entries[ACTION_COUNT];
    for (int a = 0; a < ACTION_COUNT; a++)
    {
        keys[a] = map.GetKeys(static_cast<KeyAction>(a));
        entries[a] = {ACTION_ELEMENTS[a], &keys[a], false};
    }
    for (const TiXmlElement* key = section->FirstChildElement(); key; key = key->NextSiblingElement())
        if (!ReadEntry(key, entries, ParseKeys, "one or two key names joined by or", problems))
            problems.Add("unknown " + section->ValueStr() + " " + Quoted(key->ValueStr()));
    for (int a = 0; a < ACTION_COUNT; a++)
        map.SetKeys(static_cast<KeyAction>(a), keys[a]);
    for (KeyAction action : map.Repair())
        problems.Add(std::string(ACTION_ELEMENTS[action]) + " shares a key with another action");
}

}  // namespace

std::string Settings::LoadFromFile(const std::string& path)
{
    *this = Settings();
    if (path.empty())
        return "Settings: no documents folder, using the defaults";
    // No file yet is the usual case until a setting is changed: nothing to say.
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 && errno == ENOENT)
        return "";
    TiXmlDocument doc;
    std::string why;
    bool parsed = LoadXmlFile(doc, path, &why);
    const TiXmlElement* root = doc.FirstChildElement();
    if (!parsed || !root || root->ValueStr() != ROOT_NAME)
        return "Settings: " + path + " is not a settings file" + (why.empty() ? "" : " (" + why + ")") +
               ", using the defaults";

    // Values are read into a copy, so a file that turns out bad in part changes only its good part.
    Settings read;
    Entry<bool> switches[] = {{FULL_SCREEN_NAME, &read.mFullScreen, false},
                              {SOUND_NAME, &read.mSoundOn, false},
                              {CALM_FLASHES_NAME, &read.mCalmFlashes, false},
                              {RUN_TIMER_NAME, &read.mRunTimer, false}};
    Entry<int> buttons[] = {{SPACE_NAME, &read.mSpaceButton, false},
                            {CTRL_NAME, &read.mCtrlButton, false},
                            {ESCAPE_NAME, &read.mEscapeButton, false}};
    Problems problems;
    bool seenController = false;
    bool seenKeyboard = false;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (ReadEntry(child, switches, ParseSwitch, "on or off", problems))
            continue;
        if (child->ValueStr() == KEYBOARD_NAME)
        {
            if (seenKeyboard)
                problems.Add(child->ValueStr() + " given twice");
            else
                ReadKeyboard(child, read.mKeyMap, problems);
            seenKeyboard = true;
            continue;
        }
        if (child->ValueStr() != CONTROLLER_NAME)
        {
            problems.Add("unknown " + Quoted(child->ValueStr()));
            continue;
        }
        if (seenController)
        {
            problems.Add(child->ValueStr() + " given twice");
            continue;
        }
        seenController = true;
        for (const TiXmlElement* button = child->FirstChildElement(); button; button = button->NextSiblingElement())
            if (!ReadEntry(button, buttons, ParseButton, "a number up to 255 or last", problems))
                problems.Add("unknown " + child->ValueStr() + " " + Quoted(button->ValueStr()));
    }
    *this = read;
    if (problems.IsEmpty())
        return "";
    return "Settings: ignored in " + path + ": " + problems.Join();
}

namespace
{

const char* OnOff(bool value) { return value ? ON : OFF; }

std::string ButtonText(int button) { return button == Settings::LAST_BUTTON ? LAST : std::to_string(button); }

}  // namespace

// Line by line, so that each line names one thing a player may want to change.
std::string Settings::WriteText() const
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<!-- Tavrin's settings. Switches: on or off. Controller: the button numbers that stand "
            "for Space, Ctrl and Escape, or last for the highest-numbered button. Keyboard: one or two key "
            "names for each action, joined by or. -->\n";
    text += std::string("<") + ROOT_NAME + ">\n";
    text += std::string("  <") + FULL_SCREEN_NAME + ">" + OnOff(mFullScreen) + "</" + FULL_SCREEN_NAME + ">\n";
    text += std::string("  <") + SOUND_NAME + ">" + OnOff(mSoundOn) + "</" + SOUND_NAME + ">\n";
    text += std::string("  <") + CALM_FLASHES_NAME + ">" + OnOff(mCalmFlashes) + "</" + CALM_FLASHES_NAME + ">\n";
    text += std::string("  <") + RUN_TIMER_NAME + ">" + OnOff(mRunTimer) + "</" + RUN_TIMER_NAME + ">\n";
    text += std::string("  <") + CONTROLLER_NAME + ">\n";
    text += std::string("    <") + SPACE_NAME + ">" + ButtonText(mSpaceButton) + "</" + SPACE_NAME + ">\n";
    text += std::string("    <") + CTRL_NAME + ">" + ButtonText(mCtrlButton) + "</" + CTRL_NAME + ">\n";
    text += std::string("    <") + ESCAPE_NAME + ">" + ButtonText(mEscapeButton) + "</" + ESCAPE_NAME + ">\n";
    text += std::string("  </") + CONTROLLER_NAME + ">\n";
    text += std::string("  <") + KEYBOARD_NAME + ">\n";
    for (int a = 0; a < ACTION_COUNT; a++)
        text += std::string("    <") + ACTION_ELEMENTS[a] + ">" + mKeyMap.KeysText(static_cast<KeyAction>(a)) + "</" +
                ACTION_ELEMENTS[a] + ">\n";
    text += std::string("  </") + KEYBOARD_NAME + ">\n";
    text += std::string("</") + ROOT_NAME + ">\n";
    return text;
}

bool Settings::Save(const std::string& path, std::string* why) const
{
    if (path.empty())
    {
        if (why)
            *why = "there is no documents folder";
        return false;
    }
    // The save folder is made when something is first written in it.
    std::error_code error;
    std::filesystem::create_directories(DirectoryOf(path), error);
    return ReplaceFileDurably(path, WriteText(), nullptr, why);
}

bool Settings::operator==(const Settings& other) const
{
    return mFullScreen == other.mFullScreen && mSoundOn == other.mSoundOn && mCalmFlashes == other.mCalmFlashes &&
           mRunTimer == other.mRunTimer && mSpaceButton == other.mSpaceButton && mCtrlButton == other.mCtrlButton &&
           mEscapeButton == other.mEscapeButton && mKeyMap == other.mKeyMap;
}
