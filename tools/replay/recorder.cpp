// recorder.cpp -- the main loop's event handling, recorded
#include "recorder.h"

#include <SDL.h>

#include <cstdio>

#include "app/app.h"
#include "common/frame_driver.h"
#include "common/key_names.h"
#include "common/session.h"
#include "utils/keyboard.h"

// Plays a session from live input and turns what was held and typed into a replay script. Each
// pass of the loop polls the events, runs one frame, then adds that frame's keys and text to
// mRuns, where equal neighbours collapse into one counted run. Once quitting is asked for, the
// driver's observer yields the report, and WriteScript puts out the seed, the mode, the runs and
// the expectations read from that report.
bool Recorder::Run(ReplayScript::Mode mode, const std::string& levelPath, unsigned seed, const std::string& outPath,
                   ReplayReport& report)
{
    ReplaySession session;
    if (!session.Open(mOptions.root, mOptions.home, seed))
        return false;
    if (mode == ReplayScript::MODE_PROGRAM)
        session.QueueProgram();
    else if (!session.QueueLevel(levelPath))
        return false;

    // mOptions is a const reference to the caller's options, so pacing is switched on in a copy.
    ReplayOptions paced = mOptions;
    paced.realtime = true;
    FrameDriver driver(paced, true);
    if (!driver.OpenTrace())
    {
        std::fprintf(stderr, "replay: cannot write %s\n", mOptions.traceFile.c_str());
        return false;
    }
    bool quit = false;
    while (!quit)
    {
        std::string text;
        // The frame in which quitting is asked for is still run and recorded, so the script covers
        // every frame the driver ran.
        quit = PollEvents(text);
        driver.RunFrame(nullptr, text);
        AddFrame(HeldKeys(), text);
    }
    report = driver.GetObserver().Finish(driver.GetFrame(), false);
    driver.Finish();
    // Set after the assignment above, which replaces the whole report.
    report.picturesFailed = driver.HasFailedPicture();
    return WriteScript(mode, levelPath, seed, outPath, report);
}

bool Recorder::PollEvents(std::string& text)
{
    bool quit = false;
    SDL_Event event;
    // The queue is drained even after a quit, so key and text events behind it still count for
    // this last frame.
    while (SDL_PollEvent(&event))
        if (App::HandleGameEvent(event, &text))
            quit = true;
    return quit;
}

std::vector<int> Recorder::HeldKeys()
{
    std::vector<int> keys;
    // Keys come out in the order of RecordedKeys(), not of pressing, so AddFrame can compare two
    // frames with a plain ==.
    for (int key : RecordedKeys())
        if (Keyboard::Get()->IsKeyHeld(key))
            keys.push_back(key);
    return keys;
}

void Recorder::AddFrame(const std::vector<int>& keys, const std::string& text)
{
    // Typed characters belong to the first frame of a line, so a frame with some starts a new one.
    if (!mRuns.empty() && text.empty() && mRuns.back().keys == keys)
    {
        // Only the new frame's text matters here: a frame with "a" typed opens a run, and the next
        // one with the same keys and no text makes its count 2.
        ++mRuns.back().frames;
        return;
    }
    mRuns.push_back(KeyRun{keys, text, 1});
}

bool Recorder::WriteScript(ReplayScript::Mode mode, const std::string& levelPath, unsigned seed,
                           const std::string& outPath, const ReplayReport& report) const
{
    FILE* out = std::fopen(outPath.c_str(), "w");
    if (!out)
    {
        std::fprintf(stderr, "replay: cannot write %s\n", outPath.c_str());
        return false;
    }
    std::fprintf(out, "# Recorded with replay --record: the keys held in every frame, and the typed characters.\n");
    std::fprintf(out, "seed %u\n", seed);
    if (mode == ReplayScript::MODE_PROGRAM)
        std::fprintf(out, "program\n");
    else
        std::fprintf(out, "level %s\n", levelPath.c_str());
    for (const KeyRun& run : mRuns)
    {
        if (!run.text.empty())
            std::fprintf(out, "text %s\n", ReplayScript::EscapeText(run.text).c_str());
        // Two keys A and B held for 12 frames give "A+B 12"; no keys give "wait 12".
        std::string keys;
        for (int key : run.keys)
            keys += (keys.empty() ? "" : "+") + KeyName(key);
        std::fprintf(out, "%s %d\n", keys.empty() ? "wait" : keys.c_str(), run.frames);
    }
    // What the recorded run showed, so replaying the script proves it again.
    const PlayedLevel* level = report.GetLastLevel();
    std::fprintf(out, "\n# The recorded run showed:\n");
    std::fprintf(out, "expect frames %d\n", report.framesRun);
    if (level)
    {
        if (level->complete)
        {
            std::fprintf(out, "expect complete\nexpect frame %d\n", level->completeFrame);
            std::fprintf(out, "expect grade %s\n",
                         level->grade == 2   ? "perfect"
                         : level->grade == 1 ? "treasures"
                                             : "complete");
            std::fprintf(out, "expect %sthief\n", level->thief ? "" : "not ");
        }
        else
            std::fprintf(out, "expect not complete\n");
        std::fprintf(out, "expect treasures-left %d\nexpect hurts %d\n", level->treasuresLeft, level->hurts);
        if (level->playerSeen)
            std::fprintf(out, "expect x %d\nexpect y %d\n", level->playerX, level->playerY);
    }
    // Buffered lines may reach the disk only now, so a failed write can first show here.
    return std::fclose(out) == 0;
}
