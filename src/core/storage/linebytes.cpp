// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/linebytes.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace tabulari {

LinesAsBytes::LinesAsBytes(const PackedLines& lines, std::uint64_t from) : window_(lines, true)
{
    if (from == 0)
        return;
    std::uint64_t start = 0;
    line_ = window_.LineAtByte(from, start);
    at_ = static_cast<std::size_t>(from - start);
}

std::size_t LinesAsBytes::Fill(char* into, std::size_t room)
{
    std::size_t filled = 0;
    while (filled < room && line_ < window_.size()) {
        const std::string_view text = window_[line_];
        if (at_ < text.size()) {
            const std::size_t part = std::min(room - filled, text.size() - at_);
            std::memcpy(into + filled, text.data() + at_, part);
            filled += part;
            at_ += part;
            continue;
        }
        // Lines are parted by a line end; the last line end of the file, which ends the last line, is
        // not given, as the one-pass reader leaves it out too. A start past the line end skips it.
        const bool continued = window_.Continues(line_ + 1);
        if (!continued && line_ + 1 < window_.size() && at_ == text.size())
            into[filled++] = '\n';
        window_.ReleaseBefore(++line_);
        at_ = 0;
    }
    return filled;
}

std::uint64_t LinesByteSize(const PackedLines& lines)
{
    return lines.ByteCount() - std::min<std::uint64_t>(1, lines.ByteCount());
}

ByteSourceAt LinesAsBytesAt(const PackedLines& lines)
{
    return [&lines](std::uint64_t from) -> ByteSource {
        auto bytes = std::make_shared<LinesAsBytes>(lines, from);
        return [bytes](char* into, std::size_t room) { return bytes->Fill(into, room); };
    };
}

} // namespace tabulari
