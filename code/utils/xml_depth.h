// xml_depth.h -- how deep TinyXML will nest the elements of a text, found without letting it recurse
#pragma once

// TinyXML parses (and later deletes) one nested element per level of recursion, so a text nested
// deep enough overflows the stack. This walks the text exactly as TiXmlDocument::Parse does with
// the default encoding (the same tokens, the same steps over multi-byte characters and character
// references, the encoding switch at the declaration, and the stop at the first error), keeping
// only a count of the open elements instead of recursing. text must be zero-terminated and
// followed by at least four more zero bytes, as the parser needs it.
//
// The deepest nesting the parse reaches, or limit + 1 as soon as it would pass limit.
int ParsedNestingDepth(const char* text, int limit);
