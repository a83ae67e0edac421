// session.h -- the game's services brought up and taken down in the main program's order, and
// the first screen of a run: the playing screen of one level, or the intro
#pragma once

#include <string>

class Savegame;

class ReplaySession
{
public:
    ReplaySession();
    ~ReplaySession();  // Close

    // Makes root the working folder (it holds data/), points the save folder at home (a fresh
    // temporary folder when empty, so no run reads or changes a player's progress), seeds the
    // random generator, then creates the render system, keyboard, audio, typed words, window,
    // fonts and state manager as the game does. False (with a message on standard error) when
    // the render system or the window cannot start.
    bool Open(const std::string& root, const std::string& home, unsigned seed);
    // Queues the playing screen of a level, as the level selection would hand it over: with the
    // quest id, index and title the quest file gives the level (none when it is in no quest).
    // False when the level cannot be built.
    bool QueueLevel(const std::string& levelPath);
    // Queues the intro, as the main program does.
    void QueueProgram();
    // Destroys the services in the main program's order, then the savegame and the temporary home.
    void Close();

private:
    bool mOpen;
    Savegame* mSavegame;   // level runs only: the screens never delete it
    std::string mTempHome; // removed by Close
};
