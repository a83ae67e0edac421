// messages.h -- our own lines on standard error: the running program's name first, control characters escaped
#pragma once

#include <string>

// Names the running program in every message ("tavrin", "replay", "soak", ...). Each program's
// main sets it once, before anything can fail; until then it is "tavrin".
void SetProgramName(const std::string& name);
const std::string& GetProgramName();

// Writes "<program>: <message>\n" to standard error and flushes it. The message is formatted as
// printf does, then every control character in it is escaped, so a file name with a line break or
// a terminal escape in it stays one harmless line. Messages whose wording the game prescribes
// (the assertion line, the animation and font readers' lines) do not come through here.
void PrintMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// text with each control character (below 32, and 127) and each backslash written as an escape:
// "\n", "\r", "\t", "\\" or "\x1b"; every other byte (UTF-8 too) as it is.
std::string EscapeControlCharacters(const std::string& text);
