// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The lines of a table's main file, kept small while the table itself is in memory: a workbook's text is
// several times the size of its table, and it stays held for as long as the database is open.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "core/text/textlist.h"

namespace tabulari {

class PackingAside;

// Where lines go as they are built, besides the packed lines: the file being written from them.
class LineSink
{
public:
    virtual ~LineSink() = default;
    virtual void Put(std::string_view line) = 0;
};

// How far the search for the end of a long line's piece has got, counted from the piece's start: the line
// grows a file block at a time, and each block is searched once, not the whole line again.
struct PieceCutSearch {
    bool beforeSearched = false;
    std::size_t before = 0;
    // No "><" starts from the piece's usual size up to here.
    std::size_t searchedTo = 0;
};

// Lines in blocks of about 64 KB, each block compressed once it is full (unless packing is turned off).
// Any byte may stand in a line.
class PackedLines
{
public:
    // A block is sealed once it holds this many bytes; a longer line is a block of its own.
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    // A long line is packed in pieces of about this size, so that it can be read piece by piece.
    static constexpr std::size_t kPieceBytes = 1024 * 1024;

    PackedLines() = default;
    // From a list of lines: small lists, tests and the column files' text.
    PackedLines(const TextList& lines); // NOLINT(google-explicit-constructor)
    PackedLines(const PackedLines& other);
    PackedLines& operator=(const PackedLines& other);
    PackedLines(PackedLines&& other) noexcept { swap(other); }
    PackedLines& operator=(PackedLines&& other) noexcept;

    std::size_t size() const { return lineCount_; }
    bool empty() const { return lineCount_ == 0; }
    // The bytes of the lines with one line end each.
    std::uint64_t ByteCount() const { return byteCount_; }
    // Empties the lines; whether they are packed stays.
    void clear();
    void swap(PackedLines& other) noexcept;
    // Zero bytes in the file the lines were split from: the text after each, to the end of its block, is
    // in no line. Lines built or added here have none.
    std::size_t SkippedZeroBytes() const { return zeroBytes_; }
    void SkipZeroBytes(std::size_t count) { zeroBytes_ += count; }
    // Whether blocks are compressed from now on; blocks already full stay as they are.
    void SetPacking(bool packing) { packing_ = packing; }
    bool Packing() const { return packing_; }

    void Add(std::string_view line)
    {
        // Most lines are shorter than 128 bytes: their length is one byte, and they go on the open block
        // here.
        if (line.size() >= 0x80) {
            AddLine(line);
            return;
        }
        ++lineCount_;
        byteCount_ += line.size() + 1;
        open_ += static_cast<char>(line.size());
        open_.append(line);
        if (open_.size() >= kBlockBytes)
            SealOpen();
    }
    // A line given in parts, as a file is read: a line far longer than a block is packed as it comes in
    // rather than held whole. Nothing else is added until EndLine.
    void AddPart(std::string_view part);
    void EndLine();
    TextList Unpacked() const;
    // Calls `visit` with every line in order.
    template <typename Visit> void ForEach(Visit visit) const;

    bool operator==(const PackedLines& other) const { return Unpacked() == other.Unpacked(); }

private:
    friend class LineWindow;
    friend class PackingAside;

    struct Block {
        // LZ4 pieces, each after its sizes (a long line's cut between tags about every 1 MB, so that it
        // can be read a segment at a time); the raw bytes when `raw` is set.
        std::string bytes;
        bool raw = false;
        std::uint32_t segments = 1;
        std::size_t rawSize = 0;
        std::size_t firstLine = 0;
        // Where its first line starts among the lines' bytes, each line counted with its line end.
        std::uint64_t firstByte = 0;
        // The block is one line's bytes, without its length in front.
        bool oneLine = false;
    };

    // Add for any line.
    void AddLine(std::string_view line);
    void SealOpen();
    // Adds a block of `raw`; `owned`, when given, holds those bytes and may be handed on to be packed.
    void Seal(std::string_view raw, bool oneLine, std::size_t firstLine, std::uint64_t firstByte,
              std::string* owned = nullptr);
    // The raw form of block `index` into `raw` (the open block when it is blocks_.size()).
    void UnpackBlock(std::size_t index, std::string& raw) const;
    // One segment of a long line's packed block.
    void UnpackSegment(std::size_t index, std::uint32_t segment, std::string& raw) const;
    // The sizes of a long line's packed block's segments, read from their pieces' headers.
    std::vector<std::uint64_t> SegmentSizes(std::size_t index) const;
    // The number of the first line after block `index`.
    std::size_t EndOfBlock(std::size_t index) const;
    static std::size_t ReadLength(std::string_view raw, std::size_t& at);
    // Calls `visit` with each line of a block's raw bytes.
    template <typename Visit> static void ForEachLineOf(std::string_view raw, bool oneLine, Visit visit);

    // Each line is its length as a varint, then its bytes; a long line is a block of its own.
    std::vector<Block> blocks_;
    std::string open_;
    std::size_t openFirstLine_ = 0;
    std::uint64_t openFirstByte_ = 0;
    std::size_t lineCount_ = 0;
    std::uint64_t byteCount_ = 0;
    std::size_t zeroBytes_ = 0;
    bool packing_ = true;
    // The line being given in parts: its bytes not packed yet, and its block so far.
    struct LongLine {
        std::string raw;
        std::size_t size = 0;
        Block block;
        PieceCutSearch search;
    };
    std::unique_ptr<LongLine> long_;
    // Set while a PackingAside packs the blocks being filled; never copied.
    PackingAside* aside_ = nullptr;
};

// Test seam: while set, the second thread of a PackingAside never starts, as when the system has none to
// give; the blocks are then packed, and their lines put to the sink, by the thread that fills them.
void RefusePackingThreads(bool refuse);

// While it lives, the blocks that fill up are packed on a second thread: writing a table file's lines
// and packing them take about as long each. The lines of each block also go to `sink`, when there is one,
// in order: the second thread puts those of the blocks it packs, so that building the lines is all the
// first one does. The lines may only be added to until it goes, and not in parts while there is a sink.
class PackingAside
{
public:
    explicit PackingAside(PackedLines& lines, LineSink* sink = nullptr);
    ~PackingAside() { Finish(); }
    PackingAside(const PackingAside&) = delete;
    PackingAside& operator=(const PackingAside&) = delete;

    // Waits for the packing to end and puts the packed blocks in place; the lines are whole again, and
    // the sink has had every one of them.
    void Finish();

private:
    friend class PackedLines;
    struct Job {
        std::string raw;
        std::size_t block = 0;
        bool pack = true;
    };

    // Takes a block's raw bytes to pack (or, unless `pack`, only to put to the sink), leaving `raw` empty;
    // false, and `raw` untouched, when there is no second thread.
    bool Take(std::string& raw, std::size_t block, bool pack);
    // Puts the lines of a block sealed here to the sink, after those of every block taken before it.
    void PutInTurn(std::string_view raw, bool oneLine);
    // Puts the lines of a block's raw bytes to the sink.
    void PutLines(std::string_view raw, bool oneLine);
    void Work();

    PackedLines& lines_;
    LineSink* sink_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    // Blocks taken and not yet done with.
    std::size_t unfinished_ = 0;
    std::vector<std::pair<std::size_t, std::string>> packed_;
    bool done_ = false;
    bool noThread_ = false;
    std::thread worker_;
};

template <typename Visit> void PackedLines::ForEachLineOf(std::string_view raw, bool oneLine, Visit visit)
{
    if (oneLine) {
        visit(raw);
        return;
    }
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t length = std::min(ReadLength(raw, at), raw.size() - at);
        visit(raw.substr(at, length));
        at += length;
    }
}

template <typename Visit> void PackedLines::ForEach(Visit visit) const
{
    std::string raw;
    for (std::size_t index = 0; index <= blocks_.size(); ++index) {
        const bool open = index == blocks_.size();
        const bool unpacked = open || blocks_[index].raw;
        if (!unpacked)
            UnpackBlock(index, raw);
        const std::string_view bytes = open       ? std::string_view(open_)
                                       : unpacked ? std::string_view(blocks_[index].bytes)
                                                  : std::string_view(raw);
        ForEachLineOf(bytes, !open && blocks_[index].oneLine, visit);
    }
}

} // namespace tabulari
