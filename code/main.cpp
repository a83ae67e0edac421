// main.cpp -- the program's entry point: start-up, the fixed-rate frame loop, shutdown
#include "app/player_options.h"
#include "app_state/app_state_manager.h"
#include "app_state/cracktro_app_state.h"
#include "audio/audio_sys.h"
#include "rendering/font_manager.h"
#include "rendering/render_sys.h"
#include "utils/keyboard.h"
#include "utils/math.h"
#include "utils/paths.h"
#include "utils/typed_word_buffer.h"

#include <SDL.h>

#include <cstdlib>
#include <ctime>

static const Uint32 FRAME_TIME_MS = 16;
static const Uint32 SLOW_FRAME_TIME_MS = 64;
static const int VIRTUAL_WIDTH = 320;
static const int VIRTUAL_HEIGHT = 176;
static const int WINDOW_WIDTH = 1010;
static const int WINDOW_HEIGHT = 578;
static const int KEY_REPEAT_DELAY_MS = 500;
static const int KEY_REPEAT_INTERVAL_MS = 30;
static const int START_VOLUME = 25;
static const char* const SLOW_MODE_WORD = "lull";

// Toggled by typing the slow-motion word; lets a tester watch the game one frame at a time.
static bool sSlowMode = false;

static void StartUp(int argc, char** argv)
{
    // Data paths are relative to the program's own folder, wherever it was started from.
    if (argc > 0)
        SetWorkingDirectory(DirectoryOf(GetProgramPath(argv[0])));
    SeedRandom(unsigned(std::time(nullptr)));

    if (!RenderSys::Create())
        std::exit(1);
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(KEY_REPEAT_DELAY_MS, KEY_REPEAT_INTERVAL_MS);
    Keyboard::Create();
    AudioSys::Create();  // without a sound device it stays in place, silent
    TypedWordBuffer::Create();
    if (!RenderSys::Get()->SetVideoMode(VIRTUAL_WIDTH, VIRTUAL_HEIGHT, WINDOW_WIDTH, WINDOW_HEIGHT, false))
        std::exit(1);
    SDL_ShowCursor(1);
    FontManager::Create();  // fonts are textures: needs the GL context of the window
    AudioSys::Get()->SetMusicVolume(START_VOLUME);
    AudioSys::Get()->SetSoundVolume(START_VOLUME);
    PlayerOptions::Create(Settings::GetDefaultPath());
    PlayerOptions::Get()->ApplyStartFullScreen();

    AppStateManager::Create();
    AppStateManager::Get()->SetNextState(new CracktroAppState());
}

// Key events carry 16-bit characters; the word buffer keeps 7-bit ones and marks the rest.
static char TypedCharacter(Uint16 unicode) { return unicode < 128 ? char(unicode) : '?'; }

// Handles every pending event; true when the user asked to quit.
static bool PollEvents()
{
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (PlayerOptions::Get()->HandleEvent(event))
            quit = true;
        if (event.type == SDL_KEYDOWN) {
            // The Alt test reads last frame's key table: Alt has to be down before F4 arrives.
            Keyboard* keyboard = Keyboard::Get();
            if (event.key.keysym.sym == SDLK_F4
                && (keyboard->IsKeyHeld(SDLK_LALT) || keyboard->IsKeyHeld(SDLK_RALT)))
                quit = true;
            TypedWordBuffer::Get()->AddCharacter(TypedCharacter(event.key.keysym.unicode));
        } else if (event.type == SDL_QUIT) {
            quit = true;
        }
    }
    return quit;
}

// One frame: input, logic, drawing, then sleep out the rest of the frame time. A slow frame is
// never made up for: the game counts frames, not time.
static bool RunFrame()
{
    Uint32 start = SDL_GetTicks();
    bool quit = PollEvents();
    PlayerOptions::Get()->UpdateKeyboard();
    PlayerOptions::Get()->HandleSwitchKeys();
    AppStateManager::Get()->Update();
    RenderSys::Get()->BeginFrame();
    AppStateManager::Get()->Draw();
    RenderSys::Get()->EndFrame();

    Uint32 elapsed = SDL_GetTicks() - start;
    if (TypedWordBuffer::Get()->ConsumeWord(SLOW_MODE_WORD))
        sSlowMode = !sSlowMode;
    Uint32 target = sSlowMode ? SLOW_FRAME_TIME_MS : FRAME_TIME_MS;
    if (elapsed < target)
        SDL_Delay(target - elapsed);
    return quit;
}

static void ShutDown()
{
    AppStateManager::Destroy();
    PlayerOptions::Destroy();
    FontManager::Destroy();
    TypedWordBuffer::Destroy();
    AudioSys::Destroy();
    Keyboard::Destroy();
    RenderSys::Destroy();
    SDL_Quit();
}

int main(int argc, char** argv)
{
    StartUp(argc, argv);
    bool quit = false;
    while (!quit)
        quit = RunFrame();
    ShutDown();
    return 0;
}
