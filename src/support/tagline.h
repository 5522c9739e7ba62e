// Reading and patching attributes of the tag lines the catalogue and storage methods 1 and 2 write.
#pragma once

#include "support/text.h"

namespace tabulari {

struct AttrValue {
    Text value;
    char quote = ' ';  // '"' or '\'' for a quoted value, ' ' for unquoted or not found
};

// Position (1-based) of "<name " or "<name>" in the line, blind to case; 0 when absent.
std::size_t TagPos(const Text& tagName, const Text& line);
AttrValue ReadAttr(const Text& line, const Text& tagName, const Text& attrName);
Text GetAttr(const Text& line, const Text& tagName, const Text& attrName);
Text SetAttr(const Text& line, const Text& tagName, const Text& attrName, const Text& value);

}  // namespace tabulari
