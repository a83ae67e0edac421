// xml_depth.cpp -- TinyXML's parse steps, walked without recursion, to count its nesting
//
// Each function below is one step of TinyXML 2.6's parser and takes the same decisions on the
// same bytes; each returns where the parser goes on, or null where it stops with an error. Any
// shortcut here that read the text differently from the parser (a quote, a "<?" or a stray end
// tag taken otherwise) would let a file through that nests deeper than it looks.
#include "utils/xml_depth.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace
{

enum Encoding
{
    ENCODING_UNKNOWN,
    ENCODING_UTF8,
    ENCODING_LEGACY
};

bool IsWhiteSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r'; }

// Every byte from 127 up counts as a letter, as in the parser.
bool IsAlpha(unsigned char c) { return c < 127 ? std::isalpha(c) != 0 : true; }
bool IsAlphaNum(unsigned char c) { return c < 127 ? std::isalnum(c) != 0 : true; }

int ToLower(int c) { return c >= 0 && c < 128 ? std::tolower(c) : c; }

// The bytes at p begin with tag (case-insensitive for ASCII letters when asked).
bool StartsWith(const char* p, const char* tag, bool ignoreCase = false)
{
    for (; *tag; ++p, ++tag)
    {
        if (!*p)
            return false;
        if (ignoreCase ? ToLower(*p) != ToLower(*tag) : *p != *tag)
            return false;
    }
    return true;
}

const char* SkipWhiteSpace(const char* p, Encoding encoding)
{
    if (!p || !*p)
        return nullptr;
    if (encoding != ENCODING_UTF8)
    {
        while (*p && IsWhiteSpace(*p))
            ++p;
        return p;
    }
    while (*p)
    {
        const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
        // Byte-order marks and the two non-characters after them count as white space.
        if (u[0] == 0xef && ((u[1] == 0xbb && u[2] == 0xbf) || (u[1] == 0xbf && (u[2] == 0xbe || u[2] == 0xbf))))
        {
            p += 3;
            continue;
        }
        if (!IsWhiteSpace(*p))
            break;
        ++p;
    }
    return p;
}

// A name: a letter or "_", then letters, digits and "_-.:". Null when none starts at p.
const char* ReadName(const char* p, std::string* name)
{
    if (!p || !*p || !(IsAlpha(static_cast<unsigned char>(*p)) || *p == '_'))
        return nullptr;
    const char* start = p;
    while (*p && (IsAlphaNum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-' || *p == '.' || *p == ':'))
        ++p;
    if (name)
        name->assign(start, static_cast<size_t>(p - start));
    return p;
}

// After "&": a character reference runs to the next ";" anywhere ahead, whatever lies between,
// provided only digits stand between that ";" and the nearest "#" (or "x") before it.
const char* StepEntity(const char* p, char* value)
{
    *value = *p;
    if (p[1] == '#' && p[2])
    {
        const bool hex = p[2] == 'x';
        if (hex && !p[3])
            return nullptr;
        const char* q = std::strchr(p + (hex ? 3 : 2), ';');
        if (!q)
            return nullptr;
        const char* end = q;
        unsigned long code = 0, mult = 1;
        for (--q; *q != (hex ? 'x' : '#'); --q, mult *= hex ? 16 : 10)
        {
            if (*q >= '0' && *q <= '9')
                code += mult * static_cast<unsigned long>(*q - '0');
            else if (hex && *q >= 'a' && *q <= 'f')
                code += mult * static_cast<unsigned long>(*q - 'a' + 10);
            else if (hex && *q >= 'A' && *q <= 'F')
                code += mult * static_cast<unsigned long>(*q - 'A' + 10);
            else
                return nullptr;
        }
        *value = static_cast<char>(code);  // only a declaration's value is looked at, ASCII there
        return end + 1;
    }
    static const char* const NAMED[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
    static const char CHARS[] = {'&', '<', '>', '"', '\''};
    for (size_t i = 0; i < sizeof CHARS; ++i)
        if (std::strncmp(NAMED[i], p, std::strlen(NAMED[i])) == 0)
        {
            *value = CHARS[i];
            return p + std::strlen(NAMED[i]);
        }
    return p + 1;
}

// One character of text: in UTF-8 its whole length as its first byte claims it, whatever follows.
const char* StepChar(const char* p, Encoding encoding, std::string* text)
{
    const int length = encoding == ENCODING_UTF8 ? TiXmlBase::utf8ByteTable[static_cast<unsigned char>(*p)] : 1;
    if (length == 1)
    {
        char value = *p;
        const char* next = *p == '&' ? StepEntity(p, &value) : p + 1;
        if (text && next)
            *text += value;
        return next;
    }
    if (text)
        for (int i = 0; i < length && p[i]; ++i)
            *text += p[i];
    return p + length;
}

// Text up to and past endTag; null when the text ends first (or right after endTag).
const char* ReadText(const char* p, bool trimWhiteSpace, const char* endTag, Encoding encoding,
                     std::string* text = nullptr)
{
    if (!trimWhiteSpace || !TiXmlBase::IsWhiteSpaceCondensed())
    {
        while (p && *p && !StartsWith(p, endTag))
            p = StepChar(p, encoding, text);
    }
    else
    {
        p = SkipWhiteSpace(p, encoding);
        while (p && *p && !StartsWith(p, endTag))
            p = IsWhiteSpace(*p) ? p + 1 : StepChar(p, encoding, nullptr);
    }
    if (p && *p)
        p += std::strlen(endTag);
    return p && *p ? p : nullptr;
}

// name = value, the value quoted or bare; the value's text in *value when asked.
const char* ParseAttribute(const char* p, Encoding encoding, std::string* value = nullptr)
{
    p = SkipWhiteSpace(p, encoding);
    if (!p || !*p)
        return nullptr;
    p = ReadName(p, nullptr);
    if (!p || !*p)
        return nullptr;
    p = SkipWhiteSpace(p, encoding);
    if (!p || *p != '=')
        return nullptr;
    p = SkipWhiteSpace(p + 1, encoding);
    if (!p || !*p)
        return nullptr;
    if (*p == '\'' || *p == '"')
    {
        const char quote[2] = {*p, 0};
        return ReadText(p + 1, false, quote, encoding, value);
    }
    while (*p && !IsWhiteSpace(*p) && *p != '/' && *p != '>')
    {
        if (*p == '\'' || *p == '"')
            return nullptr;
        if (value)
            *value += *p;
        ++p;
    }
    return p;
}

// "<?xml" ... to the first ">" outside the values of version, encoding and standalone.
const char* ParseDeclaration(const char* p, Encoding encoding, std::string* encodingName)
{
    p += 5;
    while (p && *p)
    {
        if (*p == '>')
            return p + 1;
        p = SkipWhiteSpace(p, encoding);
        if (!p || !*p)
            break;
        if (StartsWith(p, "encoding", true))
        {
            encodingName->clear();
            p = ParseAttribute(p, encoding, encodingName);
        }
        else if (StartsWith(p, "version", true) || StartsWith(p, "standalone", true))
        {
            p = ParseAttribute(p, encoding);
        }
        else
        {
            while (*p && *p != '>' && !IsWhiteSpace(*p))
                ++p;
        }
    }
    return nullptr;
}

const char* ParseComment(const char* p)
{
    p += 4;
    while (*p && !StartsWith(p, "-->"))
        ++p;
    return *p ? p + 3 : p;
}

const char* ParseCData(const char* p, Encoding encoding)
{
    p += 9;
    while (*p && !StartsWith(p, "]]>"))
        ++p;
    return ReadText(p, false, "]]>", encoding);
}

const char* ParseUnknown(const char* p)
{
    ++p;
    while (*p && *p != '>')
        ++p;
    return *p == '>' ? p + 1 : p;
}

// The text of an element's content, up to its "<" (which is not consumed).
const char* ParseText(const char* p, Encoding encoding)
{
    p = ReadText(p, true, "<", encoding);
    return p && *p ? p - 1 : nullptr;
}

enum NodeKind
{
    NODE_DECLARATION,
    NODE_COMMENT,
    NODE_CDATA,
    NODE_UNKNOWN,
    NODE_ELEMENT
};

NodeKind Identify(const char* p)
{
    if (StartsWith(p, "<?xml", true))
        return NODE_DECLARATION;
    if (StartsWith(p, "<!--"))
        return NODE_COMMENT;
    if (StartsWith(p, "<![CDATA["))
        return NODE_CDATA;
    if (StartsWith(p, "<!"))
        return NODE_UNKNOWN;
    if (IsAlpha(static_cast<unsigned char>(p[1])) || p[1] == '_')
        return NODE_ELEMENT;
    return NODE_UNKNOWN;
}

// The parse with its open elements as a list of end tags rather than as recursion.
class DepthWalk
{
public:
    explicit DepthWalk(int limit) : mLimit(limit) {}

    int Run(const char* p)
    {
        const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
        if (u[0] == 0xef && u[1] == 0xbb && u[2] == 0xbf)
            mEncoding = ENCODING_UTF8;
        p = SkipWhiteSpace(p, mEncoding);
        while (p && *p && *p == '<' && mDeepest <= mLimit)
        {
            if (Identify(p) == NODE_DECLARATION)
            {
                std::string name;
                p = ParseDeclaration(p, mEncoding, &name);
                if (mEncoding == ENCODING_UNKNOWN)
                    mEncoding = name.c_str()[0] == 0 || StartsWith(name.c_str(), "UTF-8", true) ||
                                        StartsWith(name.c_str(), "UTF8", true)
                                    ? ENCODING_UTF8
                                    : ENCODING_LEGACY;
            }
            else
            {
                p = ParseNode(p);
            }
            p = SkipWhiteSpace(p, mEncoding);
        }
        return mDeepest;
    }

private:
    // Any node at p (which is at "<"); an element with everything inside it.
    const char* ParseNode(const char* p)
    {
        switch (Identify(p))
        {
        case NODE_DECLARATION:
        {
            std::string ignored;
            return ParseDeclaration(p, mEncoding, &ignored);
        }
        case NODE_COMMENT: return ParseComment(p);
        case NODE_CDATA: return ParseCData(p, mEncoding);
        case NODE_UNKNOWN: return ParseUnknown(p);
        case NODE_ELEMENT: return ParseElement(p);
        }
        return nullptr;
    }

    // An element's start tag; with content, then its content and the content of everything in
    // it, closing elements as their end tags come, until this one is closed too.
    const char* ParseElement(const char* p)
    {
        const size_t outer = mOpen.size();
        p = StartElement(p);
        while (p && mOpen.size() > outer)
            p = ContinueContent(p);
        return p;
    }

    // The name and attributes; at ">" the element is opened (its content follows).
    const char* StartElement(const char* p)
    {
        mDeepest = std::max(mDeepest, static_cast<int>(mOpen.size()) + 1);
        if (mDeepest > mLimit)
            return nullptr;
        p = SkipWhiteSpace(p + 1, mEncoding);
        std::string name;
        p = ReadName(p, &name);
        if (!p || !*p)
            return nullptr;
        while (p && *p)
        {
            p = SkipWhiteSpace(p, mEncoding);
            if (!p || !*p)
                return nullptr;
            if (*p == '/')
                return p[1] == '>' ? p + 2 : nullptr;
            if (*p == '>')
            {
                mOpen.push_back("</" + name);
                return SkipWhiteSpace(p + 1, mEncoding);
            }
            p = ParseAttribute(p, mEncoding);
            if (!p || !*p)
                return nullptr;
        }
        return p;
    }

    // One step inside the innermost open element: its end tag, a text, or a node in it.
    const char* ContinueContent(const char* p)
    {
        if (!p || !*p)
            return nullptr;
        if (*p != '<')
        {
            p = ParseText(p, mEncoding);
        }
        else if (StartsWith(p, "</"))
        {
            if (!StartsWith(p, mOpen.back().c_str()))
                return nullptr;
            p = SkipWhiteSpace(p + mOpen.back().size(), mEncoding);
            if (!p || *p != '>')
                return nullptr;
            mOpen.pop_back();
            return SkipWhiteSpace(p + 1, mEncoding);
        }
        else if (Identify(p) == NODE_ELEMENT)
        {
            p = StartElement(p);
        }
        else
        {
            p = ParseNode(p);
        }
        return SkipWhiteSpace(p, mEncoding);
    }

    int mLimit;
    int mDeepest = 0;
    Encoding mEncoding = ENCODING_UNKNOWN;
    std::vector<std::string> mOpen;  // the end tag ("</name") of each open element, innermost last
};

}  // namespace

int ParsedNestingDepth(const char* text, int limit) { return DepthWalk(limit).Run(text); }
