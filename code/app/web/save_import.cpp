// save_import.cpp -- the browser page's import of a save file, checked with the game's own reader
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "game/savegame.h"
#include "platform/platform.h"
#include "utils/assert.h"
#include "utils/paths.h"

// The page's import (page.js): the offered file, written beside the save file as IMPORT_PATH, is
// read with the game's own save reader and, when it is a save, put in place of the stored
// progress; otherwise it is removed, and the stored progress is as it was. Empty on success (the
// page then stores the folder: this runs while the frame loop sleeps, which allows no second
// wait); otherwise the reason, to finish the page's sentence "Not imported: <file> ...".
extern "C" EMSCRIPTEN_KEEPALIVE const char* TavrinInstallImport()
{
    static std::string reason;
    reason.clear();
    const std::string savePath = GetSaveFolder() + "/slot1";
    const std::string importPath = savePath + ".import";
    // The reader's complaints about a broken file are the answer here, not messages for stderr.
    AssertionHandler previous = SetAssertionHandler([](const char*, const char*, int) {});
    const bool valid = Savegame::IsValidFile(importPath);
    SetAssertionHandler(previous);
    if (!valid)
        reason = "is not a Tavrin save file";
    else if (!CanKeepSaveFolder())
        reason = "cannot be kept: this browser does not let the page store data";
    else if (std::rename(importPath.c_str(), savePath.c_str()) != 0)
        reason = "could not be put in place";
    std::remove(importPath.c_str());  // still there only when it was refused
    return reason.c_str();
}
