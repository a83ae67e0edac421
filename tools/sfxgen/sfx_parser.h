// sfx_parser.h -- reading .sfx files: plain-text synthesis parameters
#pragma once

#include "sound_desc.h"

#include <string>

// Parses the file at path into out. Prints every mistake as "file:line: error: ..." on standard
// error and returns false if there was any.
bool ParseSfxFile(const std::string& path, SoundDesc& out);
