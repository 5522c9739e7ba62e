// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The two ways lines get into packed lines in bulk: built one after another (a table file being written)
// and split from a file's blocks as they are read.
#pragma once

#include <functional>
#include <string_view>

#include "core/storage/packedlines.h"

namespace tabulari {

// Builds lines in place, one after another, and packs each when the next is begun or the builder goes;
// each line also goes to `sink`, when there is one (from a second thread, in order).
class LinePacker
{
public:
    explicit LinePacker(PackedLines& lines, LineSink* sink = nullptr);
    ~LinePacker();
    LinePacker(const LinePacker&) = delete;
    LinePacker& operator=(const LinePacker&) = delete;

    // The next line, empty, to append to.
    Text& Next();
    void Add(std::string_view text)
    {
        Flush();
        lines_.Add(text);
    }

private:
    void Flush();

    PackedLines& lines_;
    PackingAside aside_;
    Text line_;
    bool pending_ = false;
};

// Splits bytes given block by block into lines, as SplitLines splits them all at once: lines end at
// CR LF, CR or LF (also across blocks), a final ending adds no empty line, and a block is read only up to
// its first zero byte; the lines count the zero bytes met (SkippedZeroBytes).
class LineSplitter
{
public:
    explicit LineSplitter(PackedLines& lines) : lines_(lines), aside_(lines) {}
    void Feed(std::string_view block);
    // Adds the last line when the bytes did not end with a line end; the lines are whole after it.
    void Finish();

private:
    void Keep(std::string_view part);
    void EndLineWith(std::string_view rest);

    PackedLines& lines_;
    PackingAside aside_;
    std::string partial_;
    bool inParts_ = false;
    bool afterCr_ = false;
};

// The same splitting, each line handed to `take` as soon as it ends and kept nowhere: rows are read while
// the file is, and only the line not yet ended is held.
class LineCutter
{
public:
    using Take = std::function<void(std::string_view line)>;
    explicit LineCutter(Take take) : take_(std::move(take)) {}
    void Feed(std::string_view block);
    // Hands on the last line when the bytes did not end with a line end.
    void Finish();
    // The zero bytes met so far; the text after each, to the end of its block, was in no line.
    std::size_t SkippedZeroBytes() const { return zeroBytes_; }

private:
    void EndLineWith(std::string_view rest);

    Take take_;
    std::size_t zeroBytes_ = 0;
    std::string partial_;
    bool afterCr_ = false;
};

} // namespace tabulari
