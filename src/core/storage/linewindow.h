// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading packed lines by number, a few blocks unpacked at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/storage/packedlines.h"

namespace tabulari {

// Reads the lines by number, unpacking the blocks it is asked for. A line's view stays valid until
// ReleaseBefore passes it or the window goes; the lines must not change meanwhile. A `segmented` window
// gives a long packed line as several lines, cut between two tags, each but the first continuing the one
// before it (Continues): a workbook saved as one line is then never unpacked whole.
class LineWindow
{
public:
    explicit LineWindow(const PackedLines& lines, bool segmented = false);
    ~LineWindow();
    LineWindow(const LineWindow&) = delete;
    LineWindow& operator=(const LineWindow&) = delete;

    std::size_t size() const { return size_; }
    std::string_view operator[](std::size_t line);
    // Whether `line` goes on with the line before it, with no line end between them.
    bool Continues(std::size_t line) const;
    // The line that the byte at `byte` of the lines' bytes (each line followed by its line end, a segment
    // by the next one) falls in, and where that line starts (`start`); the last line for a byte past them.
    std::size_t LineAtByte(std::uint64_t byte, std::uint64_t& start);
    // Lines before `line` will not be asked for again: their blocks are given back.
    void ReleaseBefore(std::size_t line);
    // A line asked for by a search that began at line `start` and holds no view of the lines it passed
    // after that one: the blocks it leaves behind are given back (and unpacked again if asked for).
    std::string_view Searching(std::size_t start, std::size_t line);

private:
    // What is unpacked at once: a block, or one segment of a long line's block.
    struct Unit {
        std::size_t block = 0;
        std::uint32_t segment = 0;
        bool wholeBlock = true;
        std::size_t firstLine = 0;
        std::size_t lineCount = 0;
        std::uint64_t firstByte = 0;
    };
    struct Unpacked;
    std::size_t UnitOf(std::size_t line) const;
    const Unpacked& Unpack(std::size_t unit);

    const PackedLines& lines_;
    std::vector<Unit> units_;
    std::vector<std::unique_ptr<Unpacked>> unpacked_;
    std::size_t size_ = 0;
    std::size_t lowest_ = 0;
    std::size_t last_ = 0;
};

} // namespace tabulari
