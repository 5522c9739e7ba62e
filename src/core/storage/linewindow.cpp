// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/linewindow.h"

#include <algorithm>

namespace tabulari {

// The views in `lines` point into `raw`, or into the packed lines' own bytes where nothing had to
// be unpacked. It is held by pointer so that `raw` never moves under them.
struct LineWindow::Unpacked {
    std::string raw;
    std::vector<std::string_view> lines;
};

LineWindow::LineWindow(const PackedLines& lines, bool segmented) : lines_(lines)
{
    std::size_t line = 0;
    for (std::size_t index = 0; index < lines.blocks_.size(); ++index) {
        const PackedLines::Block& block = lines.blocks_[index];
        const std::size_t count = lines.EndOfBlock(index) - block.firstLine;
        if (segmented && block.oneLine && !block.raw && block.segments > 1) {
            std::uint64_t byte = block.firstByte;
            const std::vector<std::uint64_t> sizes = lines.SegmentSizes(index);
            for (std::uint32_t segment = 0; segment < block.segments; ++segment) {
                units_.push_back({index, segment, false, line++, 1, byte});
                byte += segment < sizes.size() ? sizes[segment] : 0;
            }
        } else {
            units_.push_back({index, 0, true, line, count, block.firstByte});
            line += count;
        }
    }
    units_.push_back(
        {lines.blocks_.size(), 0, true, line, lines.size() - lines.openFirstLine_, lines.openFirstByte_});
    size_ = line + units_.back().lineCount;
    unpacked_.resize(units_.size());
}

// Defined here because destroying the pointers needs Unpacked to be complete.
LineWindow::~LineWindow() = default;

std::string_view LineWindow::operator[](std::size_t line)
{
    if (line >= size())
        return {};
    const std::size_t unit = UnitOf(line);
    return Unpack(unit).lines[line - units_[unit].firstLine];
}

// False past the end too, so callers asking about `line + 1` treat the last line as ended.
bool LineWindow::Continues(std::size_t line) const
{
    if (line >= size())
        return false;
    const Unit& unit = units_[UnitOf(line)];
    return !unit.wholeBlock && unit.segment > 0;
}

std::size_t LineWindow::UnitOf(std::size_t line) const
{
    // Lines are mostly asked for in order, so the unit of the last one answers most questions.
    const Unit& last = units_[last_];
    if (line >= last.firstLine && line - last.firstLine < last.lineCount)
        return last_;
    // Finds the first unit that starts after `line`; the one before it is wanted. The first unit
    // starts at 0, so there is one.
    const auto after =
        std::upper_bound(units_.begin(), units_.end(), line,
                         [](std::size_t wanted, const Unit& u) { return wanted < u.firstLine; });
    std::size_t unit = static_cast<std::size_t>(after - units_.begin()) - 1;
    // A unit without lines (the open block, when empty) holds none of them.
    while (unit > 0 && units_[unit].lineCount == 0)
        --unit;
    return unit;
}

const LineWindow::Unpacked& LineWindow::Unpack(std::size_t index)
{
    // Set even when the unit is already unpacked, since Searching compares it before and after a
    // read.
    last_ = index;
    std::unique_ptr<Unpacked>& unpacked = unpacked_[index];
    if (unpacked)
        return *unpacked;
    unpacked = std::make_unique<Unpacked>();
    const Unit& unit = units_[index];
    if (!unit.wholeBlock) {
        lines_.UnpackSegment(unit.block, unit.segment, unpacked->raw);
        unpacked->lines.push_back(unpacked->raw);
        return *unpacked;
    }
    // The open block and blocks kept raw are read where they lie.
    const bool open = unit.block == lines_.blocks_.size();
    const bool packed = !open && !lines_.blocks_[unit.block].raw;
    if (packed)
        lines_.UnpackBlock(unit.block, unpacked->raw);
    const std::string_view raw = packed ? std::string_view(unpacked->raw)
                                 : open ? std::string_view(lines_.open_)
                                        : std::string_view(lines_.blocks_[unit.block].bytes);
    // A block of one long line holds just its bytes, with no length in front.
    if (!open && lines_.blocks_[unit.block].oneLine) {
        unpacked->lines.push_back(raw);
        return *unpacked;
    }
    for (std::size_t at = 0; at < raw.size();) {
        // Moves `at` past the length to the line's first byte. A line of 200 bytes has the length
        // bytes C8 01: 72 + (1 << 7).
        const std::size_t length = PackedLines::ReadLength(raw, at);
        unpacked->lines.push_back(raw.substr(at, std::min(length, raw.size() - at)));
        at += length;
    }
    return *unpacked;
}

std::size_t LineWindow::LineAtByte(std::uint64_t byte, std::uint64_t& start)
{
    const auto after =
        std::upper_bound(units_.begin(), units_.end(), byte,
                         [](std::uint64_t wanted, const Unit& u) { return wanted < u.firstByte; });
    std::size_t unit = after == units_.begin() ? 0 : static_cast<std::size_t>(after - units_.begin()) - 1;
    while (unit > 0 && units_[unit].lineCount == 0)
        --unit;
    start = units_[unit].firstByte;
    const std::size_t first = units_[unit].firstLine;
    const std::vector<std::string_view>& lines = Unpack(unit).lines;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::uint64_t end = start + lines[i].size() + (Continues(first + i + 1) ? 0 : 1);
        if (byte < end)
            return first + i;
        start = end;
    }
    return first + (lines.empty() ? 0 : lines.size() - 1);
}

void LineWindow::ReleaseBefore(std::size_t line)
{
    for (; lowest_ < units_.size() && units_[lowest_].firstLine + units_[lowest_].lineCount <= line;
         ++lowest_)
        unpacked_[lowest_].reset();
}

std::string_view LineWindow::Searching(std::size_t start, std::size_t line)
{
    // Read before the line is fetched, which moves `last_`. A search from unit 2 that reaches unit
    // 4 gives back unit 3 but keeps 2, so views of the starting line hold.
    const std::size_t left = last_;
    const std::string_view text = (*this)[line];
    if (last_ > left && left > UnitOf(start))
        unpacked_[left].reset();
    return text;
}

} // namespace tabulari
