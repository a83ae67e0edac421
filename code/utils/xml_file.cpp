// xml_file.cpp -- size, kind and nesting checks before TinyXML sees a file
#include "utils/xml_file.h"

#include "utils/paths.h"
#include "utils/xml_depth.h"

#include <tinyxml.h>

#include <algorithm>

namespace
{

// In UTF-8 mode (any document with an XML declaration) TinyXML takes a multi-byte character's
// length from its first byte and steps over it whole, so a character cut short by the end of the
// text steps over the terminating zero and parsing goes on in whatever memory follows. Zero bytes
// behind the text, more than the longest character, stop it there.
const size_t PARSE_PADDING = 8;

// The text as TiXmlDocument::LoadFile hands it to the parser: "\r\n" and a lone "\r" become "\n".
std::string NormalizeLineEnds(const std::string& text)
{
    std::string normalized;
    normalized.reserve(text.size() + PARSE_PADDING);
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\r')
            normalized += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            normalized += '\n';
    }
    return normalized;
}

}  // namespace

bool ParseXmlText(TiXmlDocument& doc, const std::string& text, std::string* why)
{
    if (text.size() > static_cast<size_t>(MAX_XML_FILE_BYTES))
    {
        if (why)
            *why =
                "larger than the " + std::to_string(MAX_XML_FILE_BYTES / (1024 * 1024)) + " MiB an XML file may have";
        return false;
    }
    // Parsed from our own padded copy of the bytes, rather than by LoadFile from its own
    // unpadded buffer; its depth counted on the very bytes the parser gets.
    std::string padded = NormalizeLineEnds(text);
    padded.append(PARSE_PADDING, '\0');
    if (ParsedNestingDepth(padded.c_str(), MAX_XML_DEPTH) > MAX_XML_DEPTH)
    {
        if (why)
            *why = "nested deeper than " + std::to_string(MAX_XML_DEPTH) + " elements";
        return false;
    }
    doc.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (doc.Error() && why)
    {
        const int row = doc.ErrorRow();
        *why = "not well-formed XML (" + (row > 0 ? "line " + std::to_string(row) + ": " : "") + doc.ErrorDesc() + ")";
    }
    return !doc.Error();
}

bool LoadXmlFile(TiXmlDocument& doc, const std::string& path, std::string* why)
{
    return LoadXmlFile(doc, path, why, MAX_XML_FILE_BYTES);
}

bool LoadXmlFile(TiXmlDocument& doc, const std::string& path, std::string* why, long maxBytes)
{
    maxBytes = std::min(maxBytes, MAX_XML_FILE_BYTES);
    std::string text;
    std::string readWhy;
    if (!ReadRegularFile(path, static_cast<size_t>(maxBytes), &text, &readWhy))
    {
        const std::string cap = maxBytes % (1024 * 1024) == 0 ? std::to_string(maxBytes / (1024 * 1024)) + " MiB"
                                                              : std::to_string(maxBytes / 1024) + " KiB";
        if (why)
            *why = readWhy.compare(0, 12, "larger than ") == 0
                       ? "larger than the " + cap +
                             (maxBytes == MAX_XML_FILE_BYTES ? " an XML file may have" : " it may have")
                       : readWhy;
        return false;
    }
    return ParseXmlText(doc, text, why);
}

std::string EscapeXmlAttribute(const std::string& text)
{
    std::string escaped;
    for (char c : text)
    {
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}
