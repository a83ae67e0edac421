// text_words.h -- the tools' one reading of words: blanks trimmed, whole numbers in a range
#pragma once

#include <string>

// text without the blanks (spaces, tabs, carriage returns, line feeds) at either end.
std::string TrimBlanks(const std::string& text);

// A word of decimal digits only (no sign, no blanks), at most 18 of them, so it always fits.
bool ParseWholeNumber(const std::string& word, long long& value);
// The same, and from lo to hi (both included); value is only set on success.
bool ParseWholeNumber(const std::string& word, long long lo, long long hi, long long& value);
