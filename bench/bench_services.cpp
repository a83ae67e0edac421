// bench_services.cpp -- the game's services in the main program's order
#include "bench_services.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>

#include "app_state/app_state_manager.h"
#include "audio/audio_sys.h"
#include "rendering/font_manager.h"
#include "rendering/render_sys.h"
#include "utils/keyboard.h"
#include "utils/typed_word_buffer.h"

namespace
{

const int VIRTUAL_WIDTH = 320;
const int VIRTUAL_HEIGHT = 176;
const int WINDOW_WIDTH = 1010;
const int WINDOW_HEIGHT = 578;
const int START_VOLUME = 25;

}  // namespace

bool StartBenchServices()
{
    if (!RenderSys::Create())
    {
        std::fprintf(stderr, "tavrin_bench: the render system cannot start\n");
        return false;
    }
    SDL_EnableUNICODE(1);
    Keyboard::Create();
    AudioSys::Create();
    TypedWordBuffer::Create();
    if (!RenderSys::Get()->SetVideoMode(VIRTUAL_WIDTH, VIRTUAL_HEIGHT, WINDOW_WIDTH, WINDOW_HEIGHT, false))
    {
        std::fprintf(stderr, "tavrin_bench: the window cannot open (is DISPLAY set?)\n");
        return false;
    }
    FontManager::Create();
    AudioSys::Get()->SetMusicVolume(START_VOLUME);
    AudioSys::Get()->SetSoundVolume(START_VOLUME);
    AppStateManager::Create();
    return true;
}

void StopBenchServices()
{
    AppStateManager::Destroy();
    FontManager::Destroy();
    TypedWordBuffer::Destroy();
    AudioSys::Destroy();
    Keyboard::Destroy();
    RenderSys::Destroy();
    SDL_Quit();
}

void FinishGl()
{
    glFinish();
}
