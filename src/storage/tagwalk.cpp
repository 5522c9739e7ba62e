/*
 * Jumps from one "<" to the next and looks at the character behind the name before comparing the
 * name itself.
 */
#include "storage/tagwalk.h"

namespace tabulari {

bool SameName(std::string_view text, std::string_view lowerName)
{
    if (text.size() != lowerName.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (LowerChar(text[i]) != lowerName[i])
            return false;
    }
    return true;
}

std::size_t FindTagOpening(std::string_view line, std::string_view lowerName, std::size_t from)
{
    for (std::size_t at = line.find('<', from); at != std::string_view::npos; at = line.find('<', at + 1)) {
        // For "<Cell>" and a four-letter name this is 5, the ">"; a longer name such as "<Cells>"
        // fails there.
        const std::size_t after = at + 1 + lowerName.size();
        if (after < line.size() && (line[after] == ' ' || line[after] == '>') &&
            SameName(line.substr(at + 1, lowerName.size()), lowerName))
            return at;
    }
    return std::string_view::npos;
}

}  // namespace tabulari
