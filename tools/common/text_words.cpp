// text_words.cpp -- the tools' one reading of words: blanks trimmed, whole numbers in a range
#include "common/text_words.h"

#include <cstdlib>

namespace
{

const char* const BLANKS = " \t\r\n";
const size_t MAX_DIGITS = 18;  // below 2^63 whatever they are

}  // namespace

std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

bool ParseWholeNumber(const std::string& word, long long& value)
{
    if (word.empty() || word.size() > MAX_DIGITS || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::strtoll(word.c_str(), nullptr, 10);
    return true;
}

bool ParseWholeNumber(const std::string& word, long long lo, long long hi, long long& value)
{
    long long number = 0;
    if (!ParseWholeNumber(word, number) || number < lo || number > hi)
        return false;
    value = number;
    return true;
}
