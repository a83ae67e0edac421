// main.cpp -- the program's entry point: the game's folder and seed, the intro, then the frame loop
#include "app/app.h"
#include "app_state/cracktro_app_state.h"
#include "platform/platform.h"
#include "utils/messages.h"
#include "utils/paths.h"
#include "utils/settings.h"

#include <SDL.h>

#include <ctime>

int main(int argc, char** argv)
{
    SetProgramName("tavrin");
    // Data paths are relative to the program's own folder, wherever it was started from.
    if (argc > 0)
        SetWorkingDirectory(DirectoryOf(GetProgramPath(argv[0])));
    App app;
    if (!app.StartUp(static_cast<unsigned>(std::time(nullptr))))
        return 1;
    app.UsePlayerOptions(Settings::GetDefaultPath());
    App::QueueFirstScreen(new CracktroAppState());
    RunFrames([&app] { return app.RunFrame(); }, [&app] { return app.GetPacer().GetFrameTime(); });
    app.ShutDown();
    return 0;
}
