// player_options_test.cpp -- the keys of every screen and the controller: SDL's own joystick events reach the screens as keys do
#include "app/player_options.h"

#include "app/app.h"

#include <SDL.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_state/app_state_manager.h"
#include "app_state/choose_level_app_state.h"
#include "app_state/cracktro_app_state.h"
#include "app_state/in_game_app_state.h"
#include "app_state/level_complete_app_state.h"
#include "app_state/screen_test.h"
#include "audio/audio_sys.h"
#include "game/game.h"
#include "game/player.h"
#include "game/savegame.h"
#include "rendering/render_sys.h"
#include "utils/controller.h"
#include "utils/keyboard.h"
#include "utils/math.h"
#include "utils/settings.h"

namespace
{
const int ESCAPE_BUTTON = 9;  // mapped in the fixture's settings file; no device says which is last

// Type and state are set to agree, as in an event from SDL. The event names controller 0; a test
// that needs another one changes jbutton.which afterwards.
SDL_Event Button(int button, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.which = 0;
    event.jbutton.button = static_cast<Uint8>(button);
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// A hat event carries the whole position as a bit mask, so SDL_HAT_RIGHTUP is right and up at
// once. There is no separate release event: SDL_HAT_CENTERED lets go of every direction.
SDL_Event Hat(Uint8 value)
{
    SDL_Event event = {};
    event.type = SDL_JOYHATMOTION;
    event.jhat.which = 0;
    event.jhat.hat = 0;
    event.jhat.value = value;
    return event;
}

// The value has to fit SDL's signed 16 bits, -32768 to 32767; 40000 would wrap to -25536 and push
// the stick the other way.
SDL_Event Axis(int axis, int value)
{
    SDL_Event event = {};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.which = 0;
    event.jaxis.axis = static_cast<Uint8>(axis);
    event.jaxis.value = static_cast<Sint16>(value);
    return event;
}

// A level with room to walk and jump, the fireball spell with one charge to cast, and the player
// on the floor.
const std::vector<std::string> ROOMY_LEVEL = {
    "..........", "..........", "..........", "11..P.....", "##########",
};
}  // namespace

class PlayerOptionsTest : public ScreenTest
{
protected:
    // The starting points a test can open. The two selection values make the same class of screen
    // and differ in the focused row and the selected level.
    enum Screen
    {
        INTRO,
        SELECTION_QUEST_ROW,
        SELECTION_LEVEL_ROW,
        PLAYING,
        COMPLETE_SCREEN
    };

    void SetUp() override
    {
        ScreenTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the set-up would go on with a half-made fixture.
        if (HasFatalFailure())
            return;
        WriteQuest({ROOMY_LEVEL, PLAIN_LEVEL, PLAIN_LEVEL});
        mSettingsPath = mHome.Join("Documents/Zeru game is Tavrin/settings");
        // Written before PlayerOptions::Create is given the path, so that the options start with
        // the escape button mapped. It is the same file as mSettingsPath, named relative to the
        // home folder.
        mHome.WriteFile("Documents/Zeru game is Tavrin/settings", "<TavrinSettings><Controller><Escape>" +
                                                                      std::to_string(ESCAPE_BUTTON) +
                                                                      "</Escape></Controller></TavrinSettings>\n");
        PlayerOptions::Create(mSettingsPath);
        mOptions = PlayerOptions::Get();
    }
    void TearDown() override
    {
        // The screens go first, while the options and what the base class holds are still there.
        AppStateManager::Destroy();
        PlayerOptions::Destroy();
        // A test that presses F9 can end with the sound off, so it is switched on again for
        // whatever follows. The check covers a set-up that stopped before there was any audio.
        if (AudioSys::Get())
            AudioSys::Get()->SetSoundOn(true);
        ScreenTest::TearDown();
    }

    // The screen, current in a fresh state manager, as its predecessor would have left it.
    void Open(Screen screen)
    {
        // A save file left by an earlier run would change the progress LoadSavegame reads. When
        // there is none, the failed removal does not matter.
        std::remove(SavePath().c_str());
        // The same seed for each run, so that two runs with the same input can be compared by
        // their Observe() strings.
        SeedRandom(1);
        AppStateManager::Create();
        AppStateManager::Get()->SetNextState(Make(screen));
        // Makes the queued screen current, so the first frame with input already reaches it.
        AppStateManager::Get()->Update();
    }
    AppState* Make(Screen screen)
    {
        switch (screen)
        {
        case INTRO:
        {
            // Stays alive until the return value has been built, so it covers the constructor,
            // where the missing pictures are reported.
            AssertionRecorder missingPictures;  // this folder has none of the intro's pictures
            return new CracktroAppState();
        }
        case SELECTION_QUEST_ROW: return new ChooseLevelAppState(SavegameWithCompleted(2));
        case SELECTION_LEVEL_ROW:
        {
            ChooseLevelAppState* selection = new ChooseLevelAppState(SavegameWithCompleted(2));
            // Two completed levels open the first three, and the default selection would be the
            // last of them. Starting at index 0 leaves Right a level to move to; at index 2 it
            // would change nothing and the rows that press it could not pass.
            selection->SetSelection(ROW_LEVEL, "test", 0);
            return selection;
        }
        case PLAYING: return new InGameAppState(LoadSavegame(), Game::Create(QuestLevelPath(0)), "test", 0, "level 1");
        case COMPLETE_SCREEN:
            return new LevelCompleteAppState(LoadSavegame(), Game::Create(QuestLevelPath(0)), "test", 0);
        }
        // Reached only with a value that is none of the enumerators.
        return nullptr;
    }

    // One frame's input as the frame loop takes it: the events through the options, SDL's key
    // table with the controller's keys, the switch keys; then the screens.
    void ControllerFrame(const std::vector<SDL_Event>& events)
    {
        // Copied by value because SDL_PushEvent takes a pointer to a non-const event. A failed
        // ASSERT here leaves only this helper, not the test that called it.
        for (SDL_Event event : events)
            ASSERT_EQ(0, SDL_PushEvent(&event));
        SDL_Event event;
        // Empties the whole queue before the screens run. HandleEvent returns true when the event
        // asks to quit, which none of the events sent this way may do.
        while (SDL_PollEvent(&event))
            EXPECT_FALSE(mOptions->HandleEvent(event));
        // Comes after the events, so that a button pressed in this frame is already in the key
        // table when the screens look at it; the other way round they would see it one frame late.
        mOptions->UpdateKeyboard();
        mOptions->HandleSwitchKeys();
        AppStateManager::Get()->Update();
    }
    // The same frame with exactly these keys held on the keyboard.
    void KeyboardFrame(const std::vector<int>& keys)
    {
        Uint8 table[SDLK_LAST] = {};
        for (int key : keys)
            table[key] = 1;
        // The table goes straight to Keyboard and not through UpdateKeyboard, so neither SDL's own
        // key table nor the controller has a part in these frames.
        Keyboard::Get()->UpdateFromTable(table, SDLK_LAST);
        mOptions->HandleSwitchKeys();
        AppStateManager::Get()->Update();
    }

    // What a screen shows of itself after the input: its kind and the state that keys change.
    static std::string Observe()
    {
        AppState* state = AppStateManager::Get()->GetCurrentState();
        if (dynamic_cast<CracktroAppState*>(state))
            return "intro";
        if (ChooseLevelAppState* selection = dynamic_cast<ChooseLevelAppState*>(state))
            return "selection row " + std::to_string(selection->GetFocusRow()) + " level " +
                   std::to_string(selection->GetLevelIndex());
        if (InGameAppState* playing = dynamic_cast<InGameAppState*>(state))
        {
            const Game* game = playing->GetGame();
            const Player* player = game->GetPlayer();
            // Tests rely on this layout: "paused " follows "playing " directly, and the frame
            // count comes last so it can be cut off as a tail. As position, charges and frame
            // count are all in the string, two runs match only when the game went through the same
            // number of steps with the same outcome.
            return "playing " + std::string(playing->IsPaused() ? "paused " : "") + "level " +
                   std::to_string(playing->GetLevelIndex()) + " player " +
                   (player ? std::to_string(player->GetX()) + "," + std::to_string(player->GetY()) : "gone") +
                   " charges " + std::to_string(game->GetSpellCharges()) + " frames " +
                   std::to_string(game->GetFrameCount());
        }
        if (dynamic_cast<LevelCompleteAppState*>(state))
            return "level complete";
        return "no screen";
    }

    // Long enough to tell a key that acts once per press from one that acts in each frame. The
    // number is even, so a switch flipped in every held frame would end where it began and be
    // noticed.
    static const int HELD_FRAMES = 6;
    // With the held frames this makes nine for each run, whatever the input, so frame counts can
    // be compared between runs.
    static const int AFTER_FRAMES = 3;

    // Holds the keys for HELD_FRAMES frames, lets go, runs AFTER_FRAMES frames more.
    std::string RunKeys(Screen screen, const std::vector<int>& keys)
    {
        Open(screen);
        for (int i = 0; i < HELD_FRAMES; i++)
            KeyboardFrame(keys);
        for (int i = 0; i < AFTER_FRAMES; i++)
            KeyboardFrame({});
        return Observe();
    }
    // The same with the controller: the press events, frames, the release events, frames.
    std::string RunController(Screen screen, const std::vector<SDL_Event>& press, const std::vector<SDL_Event>& release)
    {
        Open(screen);
        // The press goes in with the first frame only and the other five get no events, so the
        // controller's state has to keep the key down by itself. RunKeys, in contrast, sets its
        // keys again in every held frame.
        for (int i = 0; i < HELD_FRAMES; i++)
            ControllerFrame(i == 0 ? press : std::vector<SDL_Event>());
        for (int i = 0; i < AFTER_FRAMES; i++)
            ControllerFrame(i == 0 ? release : std::vector<SDL_Event>());
        return Observe();
    }

    // Given to PlayerOptions and also read back with Settings::Load, to see what has really been
    // written.
    std::string mSettingsPath;
    // Not owned here: TearDown ends it through PlayerOptions::Destroy. It stays null when SetUp
    // stops early.
    PlayerOptions* mOptions = nullptr;
};

// Each row: a screen, what the player does, and the keys that do the same (none: the screen
// does not react at all).
TEST_F(PlayerOptionsTest, EveryScreenTakesTheControllerAndTheNewKeysAsTheKeysTheyStandFor)
{
    struct Case
    {
        const char* name;
        Screen screen;
        std::vector<int> keys;         // the player's keyboard input, when not the controller's
        std::vector<SDL_Event> press;  // the controller's input
        std::vector<SDL_Event> release;
        std::vector<int> equivalent;  // empty: no reaction
    };
    // Fills the press and release columns of the rows that are played on the keyboard.
    const std::vector<SDL_Event> none;
    // The stick rows lie on both sides of the dead zone: 7000 must do nothing, 20000 must count as
    // Down. The row with -32768 takes the lowest value an axis can have, whose positive
    // counterpart does not fit 16 bits.
    const Case cases[] = {
        {"intro: first button is Space", INTRO, {}, {Button(0, true)}, {Button(0, false)}, {SDLK_SPACE}},
        {"intro: the escape button",
         INTRO,
         {},
         {Button(ESCAPE_BUTTON, true)},
         {Button(ESCAPE_BUTTON, false)},
         {SDLK_ESCAPE}},
        {"intro: an unmapped button does nothing", INTRO, {}, {Button(4, true)}, {Button(4, false)}, {}},
        {"intro: Return does nothing", INTRO, {SDLK_RETURN}, none, none, {}},
        {"selection: d-pad right",
         SELECTION_LEVEL_ROW,
         {},
         {Hat(SDL_HAT_RIGHT)},
         {Hat(SDL_HAT_CENTERED)},
         {SDLK_RIGHT}},
        {"selection: d-pad diagonal up and right",
         SELECTION_LEVEL_ROW,
         {},
         {Hat(SDL_HAT_RIGHTUP)},
         {Hat(SDL_HAT_CENTERED)},
         {SDLK_RIGHT, SDLK_UP}},
        {"selection: stick down", SELECTION_QUEST_ROW, {}, {Axis(1, 20000)}, {Axis(1, 0)}, {SDLK_DOWN}},
        {"selection: stick up from the level row", SELECTION_LEVEL_ROW, {}, {Axis(1, -32768)}, {Axis(1, 0)}, {SDLK_UP}},
        {"selection: stick within the dead zone", SELECTION_QUEST_ROW, {}, {Axis(1, 7000)}, {Axis(1, 0)}, {}},
        {"selection: other axes do nothing", SELECTION_QUEST_ROW, {}, {Axis(3, 32767)}, {Axis(3, 0)}, {}},
        {"selection: first button starts the level",
         SELECTION_LEVEL_ROW,
         {},
         {Button(0, true)},
         {Button(0, false)},
         {SDLK_SPACE}},
        {"selection: Return does nothing", SELECTION_LEVEL_ROW, {SDLK_RETURN}, none, none, {}},
        {"selection: Pause does nothing", SELECTION_LEVEL_ROW, {SDLK_PAUSE}, none, none, {}},
        {"playing: stick left", PLAYING, {}, {Axis(0, -30000)}, {Axis(0, 0)}, {SDLK_LEFT}},
        {"playing: d-pad right", PLAYING, {}, {Hat(SDL_HAT_RIGHT)}, {Hat(SDL_HAT_CENTERED)}, {SDLK_RIGHT}},
        {"playing: first button jumps", PLAYING, {}, {Button(0, true)}, {Button(0, false)}, {SDLK_SPACE}},
        {"playing: second button casts", PLAYING, {}, {Button(1, true)}, {Button(1, false)}, {SDLK_LCTRL}},
        {"playing: the escape button leaves",
         PLAYING,
         {},
         {Button(ESCAPE_BUTTON, true)},
         {Button(ESCAPE_BUTTON, false)},
         {SDLK_ESCAPE}},
        {"level complete: first button goes on",
         COMPLETE_SCREEN,
         {},
         {Button(0, true)},
         {Button(0, false)},
         {SDLK_SPACE}},
        {"level complete: Return does nothing", COMPLETE_SCREEN, {SDLK_RETURN}, none, none, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same screen left alone for the same nine frames. A playing level moves on without
        // input, so "no reaction" means equal to this run, not equal to the opening state.
        const std::string nothing = RunKeys(c.screen, {});
        // An empty keys column is what marks a row as a controller row.
        const std::string done =
            c.keys.empty() ? RunController(c.screen, c.press, c.release) : RunKeys(c.screen, c.keys);
        if (c.equivalent.empty())
        {
            EXPECT_EQ(nothing, done);
        }
        else
        {
            EXPECT_EQ(RunKeys(c.screen, c.equivalent), done);
            // Without this a row would also pass if neither the input nor its equivalent did
            // anything. For "playing: stick left", the run with Left held must differ from the
            // untouched one.
            EXPECT_NE(nothing, done) << "the keys change something on this screen";
        }
    }
}

TEST_F(PlayerOptionsTest, ReturnAndPausePauseOnlyThePlayingScreen)
{
    for (int key : {SDLK_RETURN, SDLK_PAUSE})
    {
        SCOPED_TRACE(SDL_GetKeyName(SDLKey(key)));
        const std::string nothing = RunKeys(PLAYING, {});
        // The key is held for six frames and must pause just once; if it switched the pause in
        // each of them, the level would be running again at the end.
        const std::string paused = RunKeys(PLAYING, {key});
        EXPECT_EQ(0u, paused.find("playing paused ")) << paused;
        // Compares the tails from "frames" on. The untouched level counts its frames to the end
        // while the paused one stops, so equal numbers would mean that the pause held nothing up.
        EXPECT_NE(nothing.substr(nothing.find("frames")), paused.substr(paused.find("frames")));
    }
}

// F8 and F9 switch on every screen, change nothing the screen does, and are written down at once.
TEST_F(PlayerOptionsTest, SwitchKeysWorkOnEveryScreenAndAreRemembered)
{
    for (Screen screen : {INTRO, SELECTION_QUEST_ROW, PLAYING, COMPLETE_SCREEN})
    {
        SCOPED_TRACE(screen);
        const std::string nothing = RunKeys(screen, {});
        // Read anew for each screen, because the switches outlive Open and carry over from the
        // screen before. The checks therefore compare with the value just read and not with a
        // fixed one.
        const bool calm = RenderSys::Get()->IsCalmFlashes();
        const bool sound = AudioSys::Get()->IsSoundOn();
        EXPECT_EQ(nothing, RunKeys(screen, {SDLK_F8}));
        EXPECT_NE(calm, RenderSys::Get()->IsCalmFlashes()) << "held for several frames, it switches once";
        // Loaded from the file while the options still exist, so the change must have been saved
        // by the key press and not at shutdown.
        EXPECT_EQ(!calm, Settings::Load(mSettingsPath).IsCalmFlashes());
        EXPECT_EQ(nothing, RunKeys(screen, {SDLK_F9}));
        EXPECT_NE(sound, AudioSys::Get()->IsSoundOn());
        EXPECT_EQ(!sound, Settings::Load(mSettingsPath).IsSoundOn());
        EXPECT_EQ(ESCAPE_BUTTON, Settings::Load(mSettingsPath).GetEscapeButton()) << "the rest is kept";
    }
}

// F7 is switched by the frame's screen step, on every screen, and the settings keep it.
TEST_F(PlayerOptionsTest, F7SwitchesTheRunTimerOnEveryScreenAndIsRemembered)
{
    // Does the work of RunKeys with App::UpdateScreens in place of the state manager's Update,
    // since that is the step that handles F7; through RunKeys the key would switch nothing.
    auto run = [this](Screen screen, const std::vector<int>& keys)
    {
        Open(screen);
        for (int i = 0; i < HELD_FRAMES + AFTER_FRAMES; i++)
        {
            Uint8 table[SDLK_LAST] = {};
            for (int key : keys)
                table[key] = i < HELD_FRAMES ? 1 : 0;
            Keyboard::Get()->UpdateFromTable(table, SDLK_LAST);
            mOptions->HandleSwitchKeys();
            App::UpdateScreens();
        }
        return Observe();
    };
    for (Screen screen : {INTRO, SELECTION_QUEST_ROW, PLAYING, COMPLETE_SCREEN})
    {
        SCOPED_TRACE(screen);
        const std::string nothing = run(screen, {});
        const bool shown = RenderSys::Get()->IsRunTimerShown();
        // The untouched run uses the same lambda, so both strings come from nine frames of the
        // same steps.
        EXPECT_EQ(nothing, run(screen, {SDLK_F7})) << "the screen does as it would without it";
        EXPECT_NE(shown, RenderSys::Get()->IsRunTimerShown()) << "held for several frames, it switches once";
        EXPECT_EQ(!shown, Settings::Load(mSettingsPath).IsRunTimer());
        EXPECT_EQ(ESCAPE_BUTTON, Settings::Load(mSettingsPath).GetEscapeButton()) << "the rest is kept";
    }
}

// The events go directly to HandleEvent, whose result is the wish to quit; no screen or frame is
// needed. Either Ctrl key counts, and the modifiers are a bit mask, so Ctrl with Shift held as
// well still quits.
TEST_F(PlayerOptionsTest, CtrlQAsksToQuitAndQAloneDoesNot)
{
    struct Case
    {
        SDLKey key;
        SDLMod mod;
        bool quits;
    };
    const Case cases[] = {{SDLK_q, KMOD_LCTRL, true},  {SDLK_q, KMOD_RCTRL, true},
                          {SDLK_q, KMOD_NONE, false},  {SDLK_q, KMOD_LALT, false},
                          {SDLK_w, KMOD_LCTRL, false}, {SDLK_q, SDLMod(KMOD_LCTRL | KMOD_LSHIFT), true}};
    for (const Case& c : cases)
    {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = c.key;
        event.key.keysym.mod = c.mod;
        EXPECT_EQ(c.quits, mOptions->HandleEvent(event)) << SDL_GetKeyName(c.key) << " " << c.mod;
    }
}

TEST_F(PlayerOptionsTest, LosingTheFocusPausesAPlayingLevel)
{
    Open(PLAYING);
    SDL_Event event = {};
    event.type = SDL_ACTIVEEVENT;
    event.active.gain = 1;
    event.active.state = SDL_APPINPUTFOCUS;
    // Gaining the focus must not pause either; the check after the next frame covers both events.
    ControllerFrame({event});
    event.active.gain = 0;
    event.active.state = SDL_APPMOUSEFOCUS;  // the pointer leaving is no reason to stop
    ControllerFrame({event});
    EXPECT_EQ(std::string::npos, Observe().find("paused"));
    // The gain is still 0 from the event before, so only the kind of focus changes: now the
    // keyboard's is lost, and the level must pause.
    event.active.state = SDL_APPINPUTFOCUS;
    ControllerFrame({event});
    EXPECT_NE(std::string::npos, Observe().find("paused")) << Observe();
}

// Feeds the controller directly, without SDL's queue. Both devices press the button that stands
// for Space, and Space may come up only after both have let go, so held buttons must be kept per
// device.
TEST_F(PlayerOptionsTest, TwoControllersHoldTheirKeysApart)
{
    Controller* controller = Controller::Get();
    SDL_Event second = Button(0, true);
    second.jbutton.which = 1;
    controller->HandleEvent(Button(0, true));
    controller->HandleEvent(second);
    controller->HandleEvent(Button(0, false));
    Uint8 keys[SDLK_LAST] = {};
    controller->AddHeldKeys(keys, SDLK_LAST);
    EXPECT_EQ(1, keys[SDLK_SPACE]) << "the second still holds it";
    second.type = SDL_JOYBUTTONUP;
    controller->HandleEvent(second);
    // Clears the 1 left by the first call, so that the last check sees only what the second call
    // puts in.
    keys[SDLK_SPACE] = 0;
    controller->AddHeldKeys(keys, SDLK_LAST);
    EXPECT_EQ(0, keys[SDLK_SPACE]);
}
