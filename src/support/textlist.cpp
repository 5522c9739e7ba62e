#include "support/textlist.h"

#include <algorithm>
#include <string_view>

namespace tabulari {

namespace {

constexpr std::size_t BlockSize = 61440;

bool HoldsLine(const TextList& lines, long index)
{
    return index >= 0 && static_cast<std::size_t>(index) < lines.size();
}

// The block reader keeps each block's bytes only up to its first zero byte.
std::string WithoutZeroTails(const std::string& bytes)
{
    std::string kept;
    kept.reserve(bytes.size());
    for (std::size_t start = 0; start < bytes.size(); start += BlockSize) {
        const std::string_view block = std::string_view(bytes).substr(start, BlockSize);
        kept.append(block.substr(0, block.find('\0')));
    }
    return kept;
}

} // namespace

Text GetLine(const TextList& lines, long index)
{
    return HoldsLine(lines, index) ? lines[static_cast<std::size_t>(index)] : Text();
}

void SetLine(TextList& lines, long index, const Text& text)
{
    if (index < 0)
        return;
    if (static_cast<std::size_t>(index) >= lines.size())
        lines.resize(static_cast<std::size_t>(index) + 1);
    lines[static_cast<std::size_t>(index)] = text;
}

void DeleteLine(TextList& lines, long index)
{
    if (HoldsLine(lines, index))
        lines.erase(lines.begin() + index);
}

TextList SplitLines(const std::string& bytes)
{
    const std::string text = WithoutZeroTails(bytes);
    TextList lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.emplace_back(text, start, end - start);
        start = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++start;
    }
    return lines;
}

std::string JoinLines(const TextList& lines)
{
    std::size_t size = 0;
    for (const Text& line : lines)
        size += line.size() + 2;
    // Written through a pointer: whole workbooks of short lines go through here.
    std::string bytes(size, '\0');
    char* out = bytes.data();
    for (const Text& line : lines) {
        out = std::copy(line.begin(), line.end(), out);
        *out++ = '\r';
        *out++ = '\n';
    }
    // Writing stops at a zero byte, should a line hold one.
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    return bytes;
}

Text& LineRewriter::Next()
{
    // A line far longer than table file lines (a workbook saved as one line) is not kept for a short one.
    constexpr std::size_t kKeptCapacity = 4096;
    if (count_ == lines_.size())
        lines_.emplace_back();
    Text& line = lines_[count_++];
    if (line.capacity() > kKeptCapacity)
        line = Text();
    line.clear();
    return line;
}

} // namespace tabulari
