// durable_file.h -- replacing a small file in one step, so a crash never leaves half of it
#pragma once

#include <string>

// Writes text to "<path>.tmp" in the same folder, flushes it to the disk and renames it over path,
// then flushes the folder. False when any step fails; the old file (if any) is then left as it
// was and no temporary file remains.
bool ReplaceFileDurably(const std::string& path, const std::string& text);
