// xml_file.h -- opening data and save files with TinyXML without letting a hostile file crash us
#pragma once

#include <string>

class TiXmlDocument;

// Larger than any file the game reads or writes by orders of magnitude.
const long MAX_XML_FILE_BYTES = 8 * 1024 * 1024;
// TinyXML parses and deletes elements recursively, so deep nesting would exhaust the stack; our
// files nest a few elements deep.
const int MAX_XML_DEPTH = 256;

// The file at path parsed as TiXmlDocument::LoadFile parses it (default encoding, line ends made
// "\n"), but only for a regular file within the limits above (opened without waiting, its kind
// checked once open: see OpenRegularFile), and never reading past its bytes; anything else (a
// folder, a pipe, a huge or absurdly nested file) leaves doc empty, exactly as a missing file
// does. Like LoadFile, the document keeps what parsed before an error; the result says only
// whether TinyXML reported none. On false, *why (when given) says why in a few words, for a line
// that tells a file's maker what to mend: the open's reason, "larger than ...", "nested deeper
// than ...", or "not well-formed XML (line N: ...)".
bool LoadXmlFile(TiXmlDocument& doc, const std::string& path, std::string* why = nullptr);
// The same with a smaller size cap of the caller's (bytes, at most MAX_XML_FILE_BYTES).
bool LoadXmlFile(TiXmlDocument& doc, const std::string& path, std::string* why, long maxBytes);

// The same for text already in memory (a file about to be written, read back first).
bool ParseXmlText(TiXmlDocument& doc, const std::string& text, std::string* why = nullptr);

// Text as an attribute value between double quotes that every XML reader reads back as the same
// text: the five characters XML gives names to become those names, everything else stays.
std::string EscapeXmlAttribute(const std::string& text);
