// paths.h -- the few file system services of the game: folders, the working directory, the save folder
#pragma once

#include <string>

// The directory part of a path: everything before its last '/' or '\\' (the first character is
// never taken as a separator); "." for an empty path or one without a separator.
std::string DirectoryOf(const std::string& path);

// The program's own executable path (from /proc/self/exe); fallback when that cannot be read
// (the main function passes argv[0]).
std::string GetProgramPath(const std::string& fallback);

// Makes dir the current directory; true on success.
bool SetWorkingDirectory(const std::string& dir);

// Creates one folder (mode 0755); true only when it was created, false when it already exists.
bool CreateFolder(const std::string& path);

// True when path names a regular file that can be opened for reading (a folder is not a file).
bool FileExists(const std::string& path);

// What a file that is not a regular one is, for a message: "a folder", "a named pipe", "a
// device", "a socket"; "not a regular file" for anything else. mode is a stat st_mode.
std::string KindOfFile(unsigned mode);

// Opens path for reading when it is a regular file (links followed), without ever waiting: a
// named pipe is refused, not waited on, and the kind is checked on the opened file itself. The
// descriptor (the caller closes it), or -1 with *why saying why (when why is not null).
int OpenRegularFile(const std::string& path, std::string* why = nullptr);

// The whole regular file at path into *text, at most maxBytes of it: false, with *why, when the
// file cannot be opened (see OpenRegularFile), cannot be read, or is longer than maxBytes (its
// size on disk or what it gave when read, whichever shows it first).
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string* text, std::string* why = nullptr);

// The user's documents folder: XDG_DOCUMENTS_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (default
// ~/.config), else $HOME/Documents, created if missing. Empty when there is no HOME.
std::string GetDocumentsFolder();

// The save folder's path, "<documents>/Zeru game is Tavrin", without creating anything (neither
// the documents folder nor the save folder); empty when there is no HOME. For readers, which
// must not make folders only to find no file in them.
std::string FindSaveFolder();

// Why there is no documents folder, for the line printed before the game gives up: "HOME is not
// set" or "HOME is empty"; empty when HOME has a value.
std::string WhyNoDocumentsFolder();

// "<documents>/Zeru game is Tavrin", created on first use; the same path on every call.
// Ends the program with exit code 1 when no documents folder can be found, after one line on
// standard error saying why.
std::string GetSaveFolder();
