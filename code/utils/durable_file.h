// durable_file.h -- writing small files so that a crash or power cut never leaves half of one
#pragma once

#include <string>

// Writes all of text to the open file fd, retrying short and interrupted writes; false on any
// error (errno tells which).
bool WriteAll(int fd, const std::string& text);

// Replaces the file at path in one step: writes text to "<path>.tmp" in the same folder, flushes
// it to the disk, renames it over path, then flushes the folder. False when a step fails, with
// errno telling why; the old file (if any) is then left as it was and no temporary file remains.
bool ReplaceFileDurably(const std::string& path, const std::string& text);

// Copies the file at from to a new file at to, flushed to the disk. False when to exists already
// (it is never overwritten: errno is EEXIST then) or on any other failure, and then no new file is
// left.
bool CopyFileDurably(const std::string& from, const std::string& to);
