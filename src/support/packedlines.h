// The lines of a table's main file, kept small while the table itself is in memory: a workbook's text is
// several times the size of its table, and it stays held for as long as the database is open.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "support/textlist.h"

namespace tabulari {

// Lines in blocks of about 64 KB, each block compressed once it is full. Any byte may stand in a line.
class PackedLines
{
public:
    PackedLines() = default;
    // From a list of lines: small lists, tests and the column files' text.
    PackedLines(const TextList& lines); // NOLINT(google-explicit-constructor)

    std::size_t size() const { return lineCount_; }
    bool empty() const { return lineCount_ == 0; }
    // The bytes of the lines with one line end each.
    std::uint64_t ByteCount() const { return byteCount_; }
    void clear();
    void swap(PackedLines& other) noexcept;

    void Add(std::string_view line);
    TextList Unpacked() const;
    // Calls `visit` with every line in order.
    template <typename Visit> void ForEach(Visit visit) const;

    bool operator==(const PackedLines& other) const { return Unpacked() == other.Unpacked(); }

private:
    friend class LineWindow;

    struct Block {
        // LZ4 pieces of up to 1 MB, each after its packed size.
        std::string packed;
        std::size_t rawSize = 0;
        std::size_t firstLine = 0;
        // The block is one line's bytes, without its length in front.
        bool oneLine = false;
    };

    void Seal(std::string_view raw, bool oneLine, std::size_t firstLine);
    // The raw form of block `index` (the open block, uncompressed, when it is blocks_.size()).
    std::string RawBlock(std::size_t index) const;
    std::size_t BlockOfLine(std::size_t line) const;
    // The number of the first line after block `index`.
    std::size_t EndOfBlock(std::size_t index) const;

    // Each line is its length as a varint, then its bytes; a long line is a block of its own.
    std::vector<Block> blocks_;
    std::string open_;
    std::size_t openFirstLine_ = 0;
    std::size_t lineCount_ = 0;
    std::uint64_t byteCount_ = 0;
};

// Reads the lines by number, unpacking the blocks it is asked for. A line's view stays valid until
// ReleaseBefore passes it or the window goes; the lines must not change meanwhile.
class LineWindow
{
public:
    explicit LineWindow(const PackedLines& lines);
    ~LineWindow();
    LineWindow(const LineWindow&) = delete;
    LineWindow& operator=(const LineWindow&) = delete;

    std::size_t size() const { return lines_.size(); }
    std::string_view operator[](std::size_t line);
    // Lines before `line` will not be asked for again: their blocks are given back.
    void ReleaseBefore(std::size_t line);
    // A line asked for by a search that began at line `start` and holds no view of the lines it passed
    // after that one: the blocks it leaves behind are given back (and unpacked again if asked for).
    std::string_view Searching(std::size_t start, std::size_t line);

private:
    struct Unpacked;
    const Unpacked& BlockHolding(std::size_t line);

    const PackedLines& lines_;
    std::vector<std::unique_ptr<Unpacked>> blocks_;
    std::size_t lowest_ = 0;
    std::size_t last_ = 0;
};

template <typename Visit> void PackedLines::ForEach(Visit visit) const
{
    LineWindow window(*this);
    for (std::size_t line = 0; line < window.size(); ++line) {
        visit(window[line]);
        window.ReleaseBefore(line);
    }
}

// Builds lines in place, one after another, and packs each when the next is begun or the builder goes.
class LinePacker
{
public:
    explicit LinePacker(PackedLines& lines) : lines_(lines) { lines_.clear(); }
    ~LinePacker() { Flush(); }
    LinePacker(const LinePacker&) = delete;
    LinePacker& operator=(const LinePacker&) = delete;

    // The next line, empty, to append to.
    Text& Next();
    void Add(std::string_view text) { Next().assign(text); }

private:
    void Flush();

    PackedLines& lines_;
    Text line_;
    bool pending_ = false;
};

// Splits bytes given block by block into lines, as SplitLines splits them all at once: lines end at
// CR LF, CR or LF (also across blocks), a final ending adds no empty line, and a block is read only up to
// its first zero byte.
class LineSplitter
{
public:
    explicit LineSplitter(PackedLines& lines) : lines_(lines) {}
    void Feed(std::string_view block);
    // Adds the last line when the bytes did not end with a line end.
    void Finish();

private:
    PackedLines& lines_;
    std::string partial_;
    bool afterCr_ = false;
};

} // namespace tabulari
