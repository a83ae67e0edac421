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

// The user's documents folder: XDG_DOCUMENTS_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (default
// ~/.config), else $HOME/Documents, created if missing. Empty when there is no HOME.
std::string GetDocumentsFolder();

// "<documents>/Zeru game is Tavrin", created on first use; the same path on every call.
// Ends the program with exit code 1 when no documents folder can be found.
std::string GetSaveFolder();
