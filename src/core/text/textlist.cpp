// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/textlist.h"

#include <string_view>

namespace tabulari {

namespace {

constexpr std::size_t kBlockSize = 61440;

bool HoldsLine(const TextList& lines, long index)
{
    return index >= 0 && static_cast<std::size_t>(index) < lines.size();
}

// The block reader keeps each block's bytes only up to its first zero byte.
std::string WithoutZeroTails(const std::string& bytes)
{
    std::string kept;
    kept.reserve(bytes.size());
    for (std::size_t start = 0; start < bytes.size(); start += kBlockSize) {
        const std::string_view block = std::string_view(bytes).substr(start, kBlockSize);
        kept.append(block.substr(0, block.find('\0')));
    }
    return kept;
}

// About as many lines as the text holds, counted by its LFs (by its CRs when it has none), so that the
// list gets its room at once: a workbook has millions of short lines, and a growing list would hold
// them twice over for a while.
std::size_t LinesAbout(std::string_view text)
{
    const auto count = [text](char end) {
        std::size_t found = 0;
        for (std::size_t at = text.find(end); at != std::string_view::npos; at = text.find(end, at + 1))
            ++found;
        return found;
    };
    const std::size_t feeds = count('\n');
    return (feeds > 0 ? feeds : count('\r')) + 1;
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
    // Copied only when a zero byte cuts a block short: a table file can be large.
    const bool cut = bytes.find('\0') != std::string::npos;
    const std::string kept = cut ? WithoutZeroTails(bytes) : std::string();
    const std::string_view text = cut ? std::string_view(kept) : std::string_view(bytes);
    TextList lines;
    lines.reserve(LinesAbout(text));
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.emplace_back(text.substr(start, end - start));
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
    std::string bytes;
    bytes.reserve(size);
    for (const Text& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    // Writing stops at a zero byte, should a line hold one.
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    return bytes;
}

} // namespace tabulari
