// app.cpp -- the program's life in one place: the services up in their order, one frame, the services down
#include "app/app.h"

#include <SDL.h>

#include "app/app_config.h"
#include "app/help_overlay.h"
#include "app/player_options.h"
#include "app_state/app_state_manager.h"
#include "audio/audio_sys.h"
#include "game/game.h"
#include "platform/platform.h"
#include "rendering/font_manager.h"
#include "rendering/image.h"
#include "rendering/render_sys.h"
#include "utils/keyboard.h"
#include "utils/math.h"
#include "utils/messages.h"
#include "utils/typed_word_buffer.h"

namespace
{

// Key events carry 16-bit characters; the word buffer keeps 7-bit ones and marks the rest.
char TypedCharacter(Uint16 unicode) { return unicode < 128 ? static_cast<char>(unicode) : '?'; }

// Alt+F4 ends the program. The Alt test reads last frame's key table: Alt has to be down before
// F4 arrives.
bool IsQuitKey(const SDL_KeyboardEvent& key)
{
    const Keyboard* keyboard = Keyboard::Get();
    return key.keysym.sym == SDLK_F4 && (keyboard->IsKeyHeld(SDLK_LALT) || keyboard->IsKeyHeld(SDLK_RALT));
}

}  // namespace

App::App() : mRunning(false) {}

App::~App()
{
    if (mRunning)
        ShutDown();
}

bool App::Fail(const std::string& what)
{
    PrintMessage("%s", what.c_str());
    // Only SDL is shut: it gives the screen and the terminal back. The game's objects stay, as the
    // program ends at once.
    SDL_Quit();
    return false;
}

bool App::StartUp(unsigned seed)
{
    PreparePlatform();
    const std::string noWindow = WhyNoWindow();
    if (!noWindow.empty())
    {
        PrintMessage("%s", noWindow.c_str());
        return false;
    }
    SeedRandom(seed);
    if (!RenderSys::Create())
        return Fail(std::string("cannot start SDL: ") + SDL_GetError());
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(KEY_REPEAT_DELAY_MS, KEY_REPEAT_INTERVAL_MS);
    Keyboard::Create();
    AudioSys::Create();  // without a sound device it stays in place, silent
    TypedWordBuffer::Create();
    if (!OpenWindow(false))
        return Fail(std::string("cannot open the window: ") + SDL_GetError());
    SDL_ShowCursor(1);
    FontManager::Create();  // fonts are textures: needs the GL context of the window
    AudioSys::Get()->SetMusicVolume(START_VOLUME);
    AudioSys::Get()->SetSoundVolume(START_VOLUME);
    AppStateManager::Create();
    mRunning = true;
    return true;
}

void App::UsePlayerOptions(const std::string& settingsPath)
{
    PlayerOptions::Create(settingsPath);
    PlayerOptions::Get()->ApplyStartFullScreen();
}

void App::ShutDown()
{
    AppStateManager::Destroy();
    PlayerOptions::Destroy();
    FontManager::Destroy();
    TypedWordBuffer::Destroy();
    AudioSys::Destroy();
    Keyboard::Destroy();
    RenderSys::Destroy();
    SDL_Quit();
    mRunning = false;
}

void App::QueueFirstScreen(AppState* state) { AppStateManager::Get()->SetNextState(state); }

namespace
{

// The largest full-screen mode SDL offers; false when it names none.
bool LargestFullScreenMode(int& sizeX, int& sizeY)
{
    SDL_Rect** modes = SDL_ListModes(nullptr, SDL_OPENGL | SDL_FULLSCREEN);
    if (!modes || modes == reinterpret_cast<SDL_Rect**>(-1) || !modes[0])
        return false;
    // SDL lists the modes largest first.
    sizeX = modes[0]->w;
    sizeY = modes[0]->h;
    return true;
}

}  // namespace

bool App::OpenWindow(bool fullscreen)
{
    int sizeX = WINDOW_WIDTH, sizeY = WINDOW_HEIGHT;
    if (fullscreen && !LargestFullScreenMode(sizeX, sizeY))
        return false;
    if (!RenderSys::Get()->SetVideoMode(VIRTUAL_WIDTH, VIRTUAL_HEIGHT, sizeX, sizeY, fullscreen))
        return false;
    // X keeps the GL context through a new mode; a platform that makes a new one has lost every
    // picture the game holds.
    if (Image::AreTexturesLost())
        Image::UploadAllAgain();
    // A new window is a new GL context: the blend function is chosen before anything draws, so
    // a screen's first translucent quad blends like every later one.
    Image::StartDrawing();
    return true;
}

bool App::RunFrame()
{
    const bool quit = HandleEvents();
    UpdateInput();
    UpdateScreens();
    DrawFrame();
    mPacer.CheckSlowModeWord();
    return quit;
}

bool App::HandleEvents()
{
    bool quit = false;
    if (PlayerOptions::Get())
        PlayerOptions::Get()->PollControllers();
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        // The player's comforts see each event first (a controller's, focus loss, Ctrl+Q); the
        // game's own handling follows for every event.
        if (PlayerOptions::Get() && PlayerOptions::Get()->HandleEvent(event))
            quit = true;
        if (HandleGameEvent(event))
            quit = true;
    }
    return quit;
}

bool App::HandleGameEvent(const SDL_Event& event, std::string* typed)
{
    if (event.type == SDL_QUIT)
        return true;
    if (event.type != SDL_KEYDOWN)
        return false;
    const char character = TypedCharacter(static_cast<Uint16>(KeyCharacterCode(event.key.keysym)));
    TypedWordBuffer::Get()->AddCharacter(character);
    if (typed && character != 0)
        *typed += character;
    return IsQuitKey(event.key);  // the key still gave its character to the typed words
}

void App::UpdateInput()
{
    PlayerOptions* options = PlayerOptions::Get();
    if (!options)
    {
        Keyboard::Get()->Update();
        return;
    }
    // A controller's buttons are merged into a copy of SDL's key table, so the screens see one
    // set of keys; then F8, F9 and F11 act on this frame's table.
    options->UpdateKeyboard();
    options->HandleSwitchKeys();
}

void App::UpdateScreens()
{
    // The comforts' keys come before the screen's own: while the controls are up, the screens wait.
    if (HelpOverlay::Update())
        return;
    // F7 on every screen, the tools' runs too; PlayerOptions keeps the choice in the settings.
    if (Keyboard::Get()->IsKeyPressed(SDLK_F7))
        RenderSys::Get()->SetRunTimerShown(!RenderSys::Get()->IsRunTimerShown());
    AppStateManager::Get()->Update();
}

void App::DrawFrame(const std::function<void()>& beforeShow)
{
    RenderSys::Get()->BeginFrame();
    AppStateManager::Get()->Draw();
    HelpOverlay::Draw();
    if (beforeShow)
        beforeShow();
    RenderSys::Get()->EndFrame();
}
