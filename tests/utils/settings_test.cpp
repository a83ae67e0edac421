// settings_test.cpp -- the settings file: what it reads, what it forgives, what it writes and what it leaves alone
#include "utils/settings.h"

#include "support/test_support.h"
#include "utils/scoped_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace
{
// Drives Settings through real files: each test writes text into a temporary home folder, loads
// it, and checks both the resulting object and the returned report, which is empty when nothing
// was ignored. The fixture points HOME at that folder, so the default path falls inside it as
// well. Two tables cover the reader, one for switches and buttons and one for the keyboard
// section, and share one pattern: place the contents, load, compare the whole value, then match a
// fragment of the report. The remaining tests cover saving: the round trip, the temporary file,
// the neighbouring save file and a write that fails.
const char* const HEAD = "<?xml version=\"1.0\"?>\n<TavrinSettings>\n";
const char* const TAIL = "</TavrinSettings>\n";

// No newline is added after the body, so an empty body gives just the two head lines followed by
// the closing tag.
std::string Wrapped(const std::string& body) { return HEAD + body + TAIL; }

// A settings object from one line per field, for comparing whole results.
Settings Make(bool fullScreen, bool sound, bool calm, int space, int ctrl, int escape)
{
    // Starts from a default object, so the run timer and the key map, which have no parameter
    // here, stay at their defaults in the expected value.
    Settings settings;
    settings.SetFullScreen(fullScreen);
    settings.SetSoundOn(sound);
    settings.SetCalmFlashes(calm);
    settings.SetSpaceButton(space);
    settings.SetCtrlButton(ctrl);
    settings.SetEscapeButton(escape);
    return settings;
}

// Leaves out the run timer and the key map, so two objects that differ only there print alike in a
// failure message.
void PrintSettings(const Settings& s, std::ostream* os)
{
    *os << "{full " << s.IsFullScreen() << " sound " << s.IsSoundOn() << " calm " << s.IsCalmFlashes() << " buttons "
        << s.GetSpaceButton() << "/" << s.GetCtrlButton() << "/" << s.GetEscapeButton() << "}";
}

// What a button reads as when its text is the word "last", and also the default of the Escape
// button.
const int LAST = Settings::LAST_BUTTON;
}  // namespace

// GoogleTest finds this by argument-dependent lookup in the namespace of Settings, so it has to
// stand outside the unnamed namespace; inside it, the lookup would miss it.
void PrintTo(const Settings& settings, std::ostream* os) { PrintSettings(settings, os); }

// GoogleTest builds a new fixture for every test, so no test sees the files of another.
class SettingsTest : public ::testing::Test
{
protected:
    std::string SaveFolder() const { return mHome.Join("Documents/Zeru game is Tavrin"); }
    // Returns the path written. It is the same path on each call, so a second call within a test
    // replaces the contents of the first.
    std::string Place(const std::string& contents) const
    {
        return mHome.WriteFile("Documents/Zeru game is Tavrin/settings", contents);
    }

    // Has to stay the first member: the two variables below take their values from it, and members
    // are initialised in the order they are declared.
    TempDir mHome;
    ScopedEnv mHomeVar{"HOME", mHome.GetPath()};
    ScopedEnv mConfigVar{"XDG_CONFIG_HOME", mHome.Join(".config")};
};

TEST_F(SettingsTest, TheFileLivesBesideTheSaveFile)
{
    // The expected path is built from mHome, so this holds only if the default path follows the
    // environment set by the fixture.
    EXPECT_EQ(SaveFolder() + "/settings", Settings::GetDefaultPath());
}

TEST_F(SettingsTest, DefaultsAreWindowedSoundOnFlashesAsTheyAreAndButtonsZeroOneLast)
{
    EXPECT_EQ(Make(false, true, false, 0, 1, LAST), Settings());
}

// Each case: the file's contents, what is read, and a piece of the one report line ("" for none).
TEST_F(SettingsTest, WhatIsMissingOrInvalidKeepsItsDefault)
{
    struct Case
    {
        const char* name;
        // A std::string and not a C string, because the garbage case contains zero bytes; its
        // explicit length of 10 keeps the two at the end.
        std::string contents;
        Settings expected;
        const char* report;
    };
    const Settings defaults;
    // A broken document loses everything: the cut-off case has a good Sound value, yet gets the
    // defaults. A bad value in a sound document costs only its own setting, so CalmFlashes is
    // still read after Sound "maybe". Buttons run up to 255, and 256 is refused, as is a number
    // too large for 64 bits. For repeats the first one counts. Reports stay short: of the seven
    // unknown elements A to G five are named, which leaves "and 2 more", and the fragment for the
    // huge value includes both quotes, so it fixes where the text is cut.
    const Case cases[] = {
        {"every setting given",
         Wrapped("<FullScreen>on</FullScreen><Sound>off</Sound><CalmFlashes>on</CalmFlashes>"
                 "<Controller><Space>3</Space><Ctrl>4</Ctrl><Escape>9</Escape></Controller>"),
         Make(true, false, true, 3, 4, 9), ""},
        {"only some given", Wrapped("<Sound>off</Sound>"), Make(false, false, false, 0, 1, LAST), ""},
        {"whitespace around values", Wrapped("<CalmFlashes>\n  on \n</CalmFlashes>"),
         Make(false, true, true, 0, 1, LAST), ""},
        {"button last and highest byte", Wrapped("<Controller><Space>last</Space><Ctrl>255</Ctrl></Controller>"),
         Make(false, true, false, LAST, 255, LAST), ""},
        {"empty file", "", defaults, "is not a settings file"},
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0", 10), defaults, "is not a settings file"},
        {"another root", "<TavrinSavegame></TavrinSavegame>", defaults, "is not a settings file"},
        {"root in lower case", "<tavrinsettings><Sound>off</Sound></tavrinsettings>", defaults,
         "is not a settings file"},
        {"cut off after a good value", std::string(HEAD) + "<Sound>off</Sound><CalmFl", defaults,
         "is not a settings file"},
        {"switch with another word", Wrapped("<Sound>maybe</Sound><CalmFlashes>on</CalmFlashes>"),
         Make(false, true, true, 0, 1, LAST), "Sound \"maybe\" (on or off)"},
        {"switch in capitals", Wrapped("<FullScreen>ON</FullScreen>"), defaults, "FullScreen \"ON\""},
        {"switch without text", Wrapped("<FullScreen/>"), defaults, "FullScreen \"\""},
        {"switch given twice keeps the first", Wrapped("<Sound>off</Sound><Sound>on</Sound>"),
         Make(false, false, false, 0, 1, LAST), "Sound given twice"},
        {"negative button", Wrapped("<Controller><Space>-2</Space></Controller>"), defaults, "Space \"-2\""},
        {"button beyond a byte", Wrapped("<Controller><Ctrl>256</Ctrl></Controller>"), defaults, "Ctrl \"256\""},
        {"button far beyond", Wrapped("<Controller><Ctrl>99999999999999999999</Ctrl></Controller>"), defaults,
         "Ctrl \"99999999999999999999\""},
        {"button with a fraction", Wrapped("<Controller><Escape>1.5</Escape></Controller>"), defaults,
         "Escape \"1.5\""},
        {"unknown element kept out", Wrapped("<Volume>11</Volume><Sound>off</Sound>"),
         Make(false, false, false, 0, 1, LAST), "unknown Volume"},
        {"unknown controller element", Wrapped("<Controller><Jump>2</Jump><Space>5</Space></Controller>"),
         Make(false, true, false, 5, 1, LAST), "unknown Controller Jump"},
        {"controller given twice keeps the first",
         Wrapped("<Controller><Space>5</Space></Controller><Controller><Space>6</Space></Controller>"),
         Make(false, true, false, 5, 1, LAST), "Controller given twice"},
        {"huge value quoted short", Wrapped("<Sound>" + std::string(100000, 'x') + "</Sound>"), defaults,
         "Sound \"xxxxxxxxxxxxxxxxxxxxxxxx...\""},
        {"many strangers reported in one line", Wrapped(std::string(50, ' ') + "<A/><B/><C/><D/><E/><F/><G/>"),
         defaults, "unknown E and 2 more"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = Place(c.contents);
        Settings settings;
        settings.SetFullScreen(true);  // whatever it held before, the file decides
        std::string report = settings.LoadFromFile(path);
        EXPECT_EQ(c.expected, settings);
        // An empty fragment needs its own branch: find("") succeeds on any text, so the substring
        // check below would accept an unwanted report.
        if (std::string(c.report).empty())
        {
            EXPECT_EQ("", report);
        }
        else
        {
            EXPECT_EQ(0u, report.find("Settings: ")) << report;
            EXPECT_NE(std::string::npos, report.find(c.report)) << report;
            // However many things were ignored, the report has to stay on one line, and it carries
            // no newline of its own.
            EXPECT_EQ(std::string::npos, report.find('\n')) << report;
        }
    }
}

TEST_F(SettingsTest, AFolderOrAMissingFileGivesTheDefaults)
{
    Settings settings;
    // Set away from the default first, so that a load which left the object untouched would be
    // noticed.
    settings.SetSoundOn(false);
    // No file is how every player starts: the defaults, and nothing to say about it.
    EXPECT_EQ("", settings.LoadFromFile(mHome.Join("nothing here")));
    EXPECT_EQ(Settings(), settings);
    // A folder exists but cannot be read as a settings file, so unlike a missing file it must be
    // reported. The wording is left open.
    EXPECT_NE("", settings.LoadFromFile(mHome.GetPath()));
    EXPECT_EQ(Settings(), settings);
}

TEST_F(SettingsTest, LoadWritesOneLineOnStandardErrorOnlyWhenSomethingWasIgnored)
{
    // Two mistakes, a bad switch and an unknown element, to show that they still share a single
    // printed line.
    std::string path = Place(Wrapped("<Sound>loud</Sound><Volume>3</Volume>"));
    testing::internal::CaptureStderr();
    Settings settings = Settings::Load(path);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Settings(), settings);
    // Must stop the test here: on an empty string size() - 1 wraps round to npos, which is also
    // what find returns without a match, so the newline check below would pass.
    ASSERT_FALSE(printed.empty());
    // Load puts the program name in front of the report that LoadFromFile returns.
    EXPECT_EQ(0u, printed.find("tavrin: Settings: "));
    // The first newline is also the last character, which means exactly one complete line.
    EXPECT_EQ(printed.size() - 1, printed.find('\n')) << printed;

    // Same path as before, now with valid contents: the load must print nothing and still take the
    // value.
    Place(Wrapped("<Sound>off</Sound>"));
    testing::internal::CaptureStderr();
    settings = Settings::Load(path);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_FALSE(settings.IsSoundOn());
}

TEST_F(SettingsTest, WhatIsWrittenReadsBackTheSameAndIsWellFormedXml)
{
    // All three switches are flipped and the buttons move from 0, 1 and last to last, 7 and 2, so
    // a field dropped on the way would come back as its default and fail the comparison.
    const Settings written = Make(true, false, true, LAST, 7, 2);
    std::string path = mHome.Join("settings");
    ASSERT_TRUE(written.Save(path));
    Settings read;
    EXPECT_EQ("", read.LoadFromFile(path));
    EXPECT_EQ(written, read);
    EXPECT_EQ(written.WriteText(), ReadFileText(path));
    // A parser other than ours must accept it too.
    std::string command = "xmllint --noout '" + path + "'";
    // The result is 0 only if xmllint ran and accepted the file, so the test also fails on a
    // machine where xmllint is not installed.
    EXPECT_EQ(0, std::system(command.c_str())) << ReadFileText(path);
    // Saving again replaces the file without leaving its temporary beside it.
    ASSERT_TRUE(Settings().Save(path));
    EXPECT_EQ(Settings().WriteText(), ReadFileText(path));
    struct stat info;
    // A non-zero result from stat means there is no such file. The name carries the process id,
    // which matches because Save ran in this same process.
    EXPECT_NE(0, stat((path + ".tmp-" + std::to_string(getpid())).c_str(), &info));
}

TEST_F(SettingsTest, UnknownElementsAreNotWrittenBack)
{
    std::string path = Place(Wrapped("<Volume>11</Volume><Sound>off</Sound>"));
    // Volume is dropped at this point, on reading; the object has no place to keep it, so saving
    // over the same file loses it.
    Settings settings = Settings::Load(path);
    ASSERT_TRUE(settings.Save(path));
    std::string text = ReadFileText(path);
    EXPECT_EQ(std::string::npos, text.find("Volume")) << text;
    EXPECT_NE(std::string::npos, text.find("<Sound>off</Sound>")) << text;
}

TEST_F(SettingsTest, SavingLeavesTheSaveFileAlone)
{
    const std::string save = "<TavrinSavegame>\n</TavrinSavegame>\n";
    std::string savePath = mHome.WriteFile("Documents/Zeru game is Tavrin/slot1", save);
    struct stat before;
    ASSERT_EQ(0, stat(savePath.c_str(), &before));
    Settings settings;
    settings.SetCalmFlashes(true);
    // The default path lies in the same folder as slot1, so this save works right beside the file
    // that must not change.
    ASSERT_TRUE(settings.Save(Settings::GetDefaultPath()));
    struct stat after;
    ASSERT_EQ(0, stat(savePath.c_str(), &after));
    EXPECT_EQ(save, ReadFileText(savePath));
    // Contents alone would not show a rewrite with equal bytes. A file replaced by renaming would
    // have another inode, and one rewritten in place would have a new modification time.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
}

TEST_F(SettingsTest, AFailedSaveLeavesTheOldFile)
{
    // Sound is off here while the defaults saved below have it on, so an overwritten file would
    // differ from this text.
    std::string path = Place(Wrapped("<Sound>off</Sound>"));
    // A folder where the temporary file would go makes the write fail before the rename.
    ASSERT_EQ(0, mkdir((path + ".tmp-" + std::to_string(getpid())).c_str(), 0755));
    EXPECT_FALSE(Settings().Save(path));
    EXPECT_EQ(Wrapped("<Sound>off</Sound>"), ReadFileText(path));
}

namespace
{
// A map with the given actions on the given keys, the rest on their defaults.
KeyMap MapWith(const std::vector<std::pair<KeyAction, std::vector<int>>>& changes)
{
    KeyMap map;
    for (const auto& change : changes)
    {
        ActionKeys keys;
        // Appends in order, relying on a new ActionKeys starting with a count of 0. There is no
        // bounds check, so a list must fit the array; the cases give at most two keys. Letters are
        // written as characters because SDL's key codes for them equal their ASCII values.
        for (int key : change.second)
            keys.keys[keys.count++] = key;
        map.SetKeys(change.first, keys);
    }
    return map;
}
}  // namespace

// Each case: the keyboard section's body, the keys read, and a piece of the one report line.
TEST_F(SettingsTest, KeyboardSectionGivesEachActionItsKeysOrItsDefault)
{
    struct Case
    {
        const char* name;
        std::string body;
        KeyMap expected;
        const char* report;
    };
    // An action's text is taken whole or not at all: "x or jump" does not keep x. Sharing is
    // judged on the finished map, so Jump and Cast may swap defaults, while Jump on "left" clashes
    // with Left. Actions that share a key go back to their defaults, which can cause a new clash:
    // with Left on up and both Up and Jump on x, Up and Jump go home first, Up then holds up
    // again, and Left has to go home too, leaving the default map.
    const Case cases[] = {
        {"no section: today's keys", "", KeyMap(), ""},
        {"an empty section", "<Keyboard/>", KeyMap(), ""},
        {"one key", "<Keyboard><Jump>x</Jump></Keyboard>", MapWith({{ACTION_JUMP, {'x'}}}), ""},
        {"two keys joined by or", "<Keyboard><Left>a or left</Left></Keyboard>",
         MapWith({{ACTION_LEFT, {'a', SDLK_LEFT}}}), ""},
        {"names with spaces, any case", "<Keyboard><Cast>Left Shift or page down</Cast></Keyboard>",
         MapWith({{ACTION_CAST, {SDLK_LSHIFT, SDLK_PAGEDOWN}}}), ""},
        {"swapped defaults", "<Keyboard><Jump>left ctrl</Jump><Cast>space</Cast></Keyboard>",
         MapWith({{ACTION_JUMP, {SDLK_LCTRL}}, {ACTION_CAST, {SDLK_SPACE}}}), ""},
        {"every action",
         "<Keyboard><Left>a</Left><Right>d</Right><Up>w</Up><Down>s</Down><Jump>k</Jump>"
         "<Cast>j</Cast><Restart>f5</Restart><Back>backspace</Back><Pause>p</Pause></Keyboard>",
         MapWith({{ACTION_LEFT, {'a'}},
                  {ACTION_RIGHT, {'d'}},
                  {ACTION_UP, {'w'}},
                  {ACTION_DOWN, {'s'}},
                  {ACTION_JUMP, {'k'}},
                  {ACTION_CAST, {'j'}},
                  {ACTION_RESTART, {SDLK_F5}},
                  {ACTION_BACK, {SDLK_BACKSPACE}},
                  {ACTION_PAUSE, {'p'}}}),
         ""},
        {"unknown name", "<Keyboard><Jump>spacebar</Jump><Left>a</Left></Keyboard>", MapWith({{ACTION_LEFT, {'a'}}}),
         "Jump \"spacebar\""},
        {"one good name and one unknown", "<Keyboard><Jump>x or jump</Jump></Keyboard>", KeyMap(),
         "Jump \"x or jump\""},
        {"three keys", "<Keyboard><Jump>x or y or z</Jump></Keyboard>", KeyMap(), "Jump \"x or y or z\""},
        {"the same key twice for one action", "<Keyboard><Jump>x or x</Jump></Keyboard>", KeyMap(), "Jump \"x or x\""},
        {"left without a key", "<Keyboard><Jump></Jump></Keyboard>", KeyMap(), "Jump \"\""},
        {"a trailing or", "<Keyboard><Jump>x or </Jump></Keyboard>", KeyMap(), "Jump \"x or\""},
        {"a key the game keeps for itself", "<Keyboard><Pause>f1</Pause><Back>tab</Back></Keyboard>", KeyMap(),
         "Pause \"f1\""},
        {"a key given to two actions sends both home", "<Keyboard><Jump>x</Jump><Cast>x</Cast><Up>w</Up></Keyboard>",
         MapWith({{ACTION_UP, {'w'}}}), "Jump shares a key"},
        {"an action given another's default key", "<Keyboard><Jump>left</Jump></Keyboard>", KeyMap(),
         "Jump shares a key"},
        {"going home can free a key", "<Keyboard><Left>up</Left><Up>x</Up><Jump>x</Jump></Keyboard>", KeyMap(),
         "Left shares a key"},
        {"an action given twice keeps the first", "<Keyboard><Jump>x</Jump><Jump>y</Jump></Keyboard>",
         MapWith({{ACTION_JUMP, {'x'}}}), "Jump given twice"},
        {"an unknown action", "<Keyboard><Fly>f</Fly></Keyboard>", KeyMap(), "unknown Keyboard Fly"},
        {"the section twice keeps the first", "<Keyboard><Jump>x</Jump></Keyboard><Keyboard><Jump>y</Jump></Keyboard>",
         MapWith({{ACTION_JUMP, {'x'}}}), "Keyboard given twice"},
        {"a huge name", "<Keyboard><Jump>" + std::string(100000, 'k') + "</Jump></Keyboard>", KeyMap(),
         "Jump \"kkkkkkkkkkkkkkkkkkkkkkkk...\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Settings settings;
        // Sound is switched off ahead of every body, as a mark that a bad keyboard section does
        // not cost the settings outside it.
        const std::string report = settings.LoadFromFile(Place(Wrapped("<Sound>off</Sound>" + c.body)));
        EXPECT_TRUE(c.expected == settings.GetKeyMap());
        EXPECT_FALSE(settings.IsSoundOn()) << "the rest of the file is read";
        if (std::string(c.report).empty())
        {
            EXPECT_EQ("", report);
        }
        else
        {
            EXPECT_EQ(0u, report.find("Settings: ")) << report;
            EXPECT_NE(std::string::npos, report.find(c.report)) << report;
            EXPECT_EQ(std::string::npos, report.find('\n')) << report;
        }
        // What is read is written back as it reads.
        Settings again;
        // Replaces the case's file with the written text. The report must be empty even for cases
        // whose input was faulty, so the writer may not repeat anything the reader refuses.
        EXPECT_EQ("", again.LoadFromFile(Place(settings.WriteText())));
        EXPECT_EQ(settings, again);
    }
}

TEST_F(SettingsTest, RunTimerIsASwitchOffByDefault)
{
    EXPECT_FALSE(Settings().IsRunTimer());
    Settings settings;
    EXPECT_EQ("", settings.LoadFromFile(Place(Wrapped("<RunTimer>on</RunTimer>"))));
    EXPECT_TRUE(settings.IsRunTimer());
    EXPECT_NE(std::string::npos, settings.WriteText().find("<RunTimer>on</RunTimer>"));
    // The object still has the timer on from the load above, so this shows that a refused word
    // gives the default, off, and not the previous value.
    EXPECT_NE("", settings.LoadFromFile(Place(Wrapped("<RunTimer>yes</RunTimer>"))));
    EXPECT_FALSE(settings.IsRunTimer());
}
