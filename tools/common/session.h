// session.h -- a tool's run of the program, started and stopped as the game does, and the first
// screen of the run: the playing screen of one level, or the intro
#pragma once

#include <memory>
#include <string>

class App;

class ReplaySession
{
public:
    ReplaySession();
    ~ReplaySession();  // Close

    // Makes root the working folder (it holds data/), points the save folder at home (a fresh
    // temporary folder when empty, so no run reads or changes a player's progress), seeds the
    // random generator, then starts the program as the game does (App::StartUp). False (with a
    // message on standard error) when the render system or the window cannot start.
    bool Open(const std::string& root, const std::string& home, unsigned seed);
    // Queues the playing screen of a level, as the level selection would hand it over: with the
    // quest id, index and title the quest file gives the level: a built-in quest's, or an add-on's
    // quest.xml in the level's folder or up to three above it (none when it is in no quest).
    // False when the level cannot be built.
    bool QueueLevel(const std::string& levelPath);
    // Queues the intro, as the main program does.
    void QueueProgram();
    // Shuts the program down as the game does (which frees the run's savegame), then removes the
    // temporary home.
    void Close();

private:
    std::unique_ptr<App> mApp;  // set while the program is up
    std::string mTempHome;      // removed by Close
};
