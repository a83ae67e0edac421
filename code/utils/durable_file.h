// durable_file.h -- writing the save folder's files so that no crash, power cut or second copy of the game loses one
//
// Every file the game writes (the save, the settings, the records) goes through ReplaceFileLocked
// or ReplaceFileDurably. While a file is replaced the writer holds an exclusive lock on the folder
// the file's name is in, so two running copies of the game take turns: each reads what the other
// wrote, under the lock, and merges it into what it writes. The new text goes to a temporary file
// of this process's own, is flushed to the disk and renamed over the file, so the file on disk is
// always one whole version, never a torn one.
#pragma once

#include <functional>
#include <string>

// How long a writer waits for another copy of the game to finish its save before it gives up.
const int FOLDER_LOCK_WAIT_MS = 5000;

// Writes all of text to the open file fd, retrying short and interrupted writes; false on any
// error (errno tells which).
bool WriteAll(int fd, const std::string& text);

// Called under the lock with the file that is about to be replaced (the path itself or, through
// symbolic links, the file they lead to; it may not exist yet). Reads it if it needs to, puts the
// whole new text in *text and returns true; or returns false with a reason in *why, and nothing
// is replaced.
using ComposeFileText = std::function<bool(const std::string& file, std::string* text, std::string* why)>;

// Replaces the file at path in one step, holding the lock of path's folder from before compose
// runs until the new file is in place. A symbolic link at path is followed, through chains of
// links, to a regular file or to a name that does not exist yet (created then); the link stays.
// Anything else there (a folder, a device, a pipe, a socket, a link loop) is refused, as is a file
// the user may not write. False when anything fails: *file names the file that keeps its old
// bytes and *why says why in a few words (either may be null). Nothing of the attempt is left.
bool ReplaceFileLocked(const std::string& path, const ComposeFileText& compose, std::string* file = nullptr,
                       std::string* why = nullptr);

// ReplaceFileLocked with a fixed text: the last writer's text wins, whole.
bool ReplaceFileDurably(const std::string& path, const std::string& text, std::string* file = nullptr,
                        std::string* why = nullptr);

// Copies the regular file at from to a new file at to, flushed to the disk. False when to exists
// already (it is never overwritten: errno is EEXIST then) or on any other failure, and then no new
// file is left.
bool CopyFileDurably(const std::string& from, const std::string& to);

// Copies the file at from, which its reader refused, to "<named>.unreadable-YYYYMMDD-HHMMSS" (local
// time), or with "-2", "-3", ... when that name is taken, so an earlier copy is never overwritten.
// The copy's name, or empty when none could be made (errno says why).
std::string CopyAside(const std::string& from, const std::string& named);
