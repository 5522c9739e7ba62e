// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/packedlines.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <lz4.h>

namespace tabulari {

namespace {

constexpr std::size_t kBlockBytes = PackedLines::kBlockBytes;
constexpr std::size_t kPieceBytes = PackedLines::kPieceBytes;

void PutVarint(std::string& out, std::size_t value)
{
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

// A piece's header: its packed size, then its raw size, with kJoinsNext set when the next piece goes on
// with the same segment.
struct PieceHeader {
    std::uint32_t packedSize = 0;
    std::uint32_t rawSize = 0;
};
constexpr std::uint32_t kJoinsNext = 0x80000000U;
constexpr std::size_t kLongestPiece = std::size_t(1) << 30;

// Where the piece from `at` of a long line ends: near kPieceBytes, just after a ">" that a "<" follows,
// so that neither a tag nor the text between two tags is cut; further on when there is no such place.
// `joinsNext` tells that no such place was found within kLongestPiece. `search` belongs to the piece at
// `at` and is kept while the bytes after it grow.
std::size_t PieceEnd(std::string_view raw, std::size_t at, bool& joinsNext, PieceCutSearch& search)
{
    joinsNext = false;
    if (raw.size() - at <= kPieceBytes)
        return raw.size();
    if (!search.beforeSearched) {
        search.before = raw.substr(at, kPieceBytes).rfind("><");
        search.beforeSearched = true;
    }
    if (search.before != std::string_view::npos)
        return at + search.before + 1;
    const std::size_t after = raw.find("><", at + std::max(kPieceBytes, search.searchedTo));
    // A ">" at the very end may yet be followed by a "<".
    search.searchedTo = after == std::string_view::npos ? raw.size() - 1 - at : after - at;
    const std::size_t end = after == std::string_view::npos ? raw.size() : after + 1;
    if (end - at <= kLongestPiece)
        return end;
    joinsNext = true;
    return at + kLongestPiece;
}

// Appends `raw` to `packed` as one piece after its header.
void AppendPiece(std::string& packed, std::string_view raw, bool joinsNext)
{
    const int rawSize = static_cast<int>(raw.size());
    // Each thread packs into its own room, kept from block to block.
    thread_local std::string piece;
    piece.resize(static_cast<std::size_t>(LZ4_compressBound(rawSize)));
    const int size = LZ4_compress_default(raw.data(), piece.data(), rawSize, static_cast<int>(piece.size()));
    PieceHeader header;
    header.packedSize = static_cast<std::uint32_t>(std::max(size, 0));
    header.rawSize = static_cast<std::uint32_t>(rawSize) | (joinsNext ? kJoinsNext : 0);
    // Most blocks are one piece: their room is made once, to size.
    if (packed.empty())
        packed.reserve(sizeof header + header.packedSize);
    packed.append(reinterpret_cast<const char*>(&header), sizeof header);
    packed.append(piece.data(), header.packedSize);
}

// Packs the pieces of a long line from the front of `raw` and returns where the unpacked rest begins.
// Unless `last`, a piece is cut only where more bytes cannot move the cut.
std::size_t PackLongPieces(std::string_view raw, bool last, std::string& packed, std::uint32_t& segments,
                           PieceCutSearch& search)
{
    std::size_t at = 0;
    while (at < raw.size() && (last || raw.size() - at >= 2 * kPieceBytes)) {
        bool joinsNext = false;
        const std::size_t end = PieceEnd(raw, at, joinsNext, search);
        if (!last && end == raw.size())
            break;
        AppendPiece(packed, raw.substr(at, end - at), joinsNext);
        segments += joinsNext ? 0 : 1;
        at = end;
        search = PieceCutSearch();
    }
    return at;
}

// The raw bytes as LZ4 pieces, each after its header; a long line in pieces of about kPieceBytes cut
// between tags, anything else in one piece. `segments` gets the number of pieces that end a segment.
std::string PackBytes(std::string_view raw, bool longLine, std::uint32_t& segments)
{
    std::string packed;
    segments = 0;
    if (!longLine) {
        AppendPiece(packed, raw, false);
        segments = 1;
        return packed;
    }
    PieceCutSearch search;
    PackLongPieces(raw, true, packed, segments, search);
    packed.shrink_to_fit();
    return packed;
}

// Unpacks the piece whose header is at `from` onto the end of `raw`; `from` moves past it.
PieceHeader UnpackPiece(const std::string& bytes, std::size_t& from, std::string& raw)
{
    PieceHeader header;
    const bool whole = from + sizeof header <= bytes.size();
    if (whole)
        std::memcpy(&header, bytes.data() + from, sizeof header);
    from += sizeof header;
    const auto rawSize = static_cast<int>(header.rawSize & ~kJoinsNext);
    const std::size_t start = raw.size();
    raw.resize(start + static_cast<std::size_t>(rawSize));
    const int got = whole && from + header.packedSize <= bytes.size()
                        ? LZ4_decompress_safe(bytes.data() + from, raw.data() + start,
                                              static_cast<int>(header.packedSize), rawSize)
                        : -1;
    // Only memory going bad could do this; carrying on would read some other text as the table.
    if (got != rawSize)
        throw std::runtime_error("packed lines damaged");
    from += header.packedSize;
    return header;
}

// Moves `from` past the piece whose header is there, without unpacking it.
PieceHeader SkipPiece(const std::string& bytes, std::size_t& from)
{
    PieceHeader header;
    if (from + sizeof header <= bytes.size())
        std::memcpy(&header, bytes.data() + from, sizeof header);
    from += sizeof header + header.packedSize;
    return header;
}

} // namespace

PackedLines::PackedLines(const TextList& lines)
{
    for (const Text& line : lines)
        Add(line);
}

PackedLines::PackedLines(const PackedLines& other)
    : blocks_(other.blocks_), open_(other.open_), openFirstLine_(other.openFirstLine_),
      openFirstByte_(other.openFirstByte_), lineCount_(other.lineCount_), byteCount_(other.byteCount_),
      zeroBytes_(other.zeroBytes_), packing_(other.packing_)
{
}

PackedLines& PackedLines::operator=(const PackedLines& other)
{
    if (this != &other)
        PackedLines(other).swap(*this);
    return *this;
}

PackedLines& PackedLines::operator=(PackedLines&& other) noexcept
{
    PackedLines(std::move(other)).swap(*this);
    return *this;
}

void PackedLines::clear()
{
    PackedLines empty;
    empty.packing_ = packing_;
    empty.swap(*this);
}

void PackedLines::swap(PackedLines& other) noexcept
{
    blocks_.swap(other.blocks_);
    open_.swap(other.open_);
    std::swap(openFirstLine_, other.openFirstLine_);
    std::swap(openFirstByte_, other.openFirstByte_);
    std::swap(lineCount_, other.lineCount_);
    std::swap(byteCount_, other.byteCount_);
    std::swap(zeroBytes_, other.zeroBytes_);
    std::swap(packing_, other.packing_);
    long_.swap(other.long_);
}

void PackedLines::AddLine(std::string_view line)
{
    ++lineCount_;
    byteCount_ += line.size() + 1;
    if (line.size() >= kBlockBytes) {
        // A long line (a workbook saved as one line) is a block of its own, packed from where it lies.
        if (!open_.empty())
            SealOpen();
        Seal(line, true, lineCount_ - 1, byteCount_ - line.size() - 1);
        openFirstLine_ = lineCount_;
        openFirstByte_ = byteCount_;
        return;
    }
    PutVarint(open_, line.size());
    open_.append(line);
    if (open_.size() >= kBlockBytes)
        SealOpen();
}

void PackedLines::AddPart(std::string_view part)
{
    if (!long_) {
        // The lines before it are a block of their own.
        if (!open_.empty())
            SealOpen();
        long_ = std::make_unique<LongLine>();
        long_->block.segments = 0;
    }
    long_->raw.append(part);
    long_->size += part.size();
    if (packing_)
        long_->raw.erase(
            0, PackLongPieces(long_->raw, false, long_->block.bytes, long_->block.segments, long_->search));
}

void PackedLines::EndLine()
{
    std::unique_ptr<LongLine> line = std::move(long_);
    if (!line || !packing_) {
        Add(line ? std::string_view(line->raw) : std::string_view());
        return;
    }
    PackLongPieces(line->raw, true, line->block.bytes, line->block.segments, line->search);
    Block& block = line->block;
    block.bytes.shrink_to_fit();
    block.rawSize = line->size;
    block.firstLine = lineCount_;
    block.firstByte = byteCount_;
    block.oneLine = true;
    blocks_.push_back(std::move(block));
    ++lineCount_;
    byteCount_ += line->size + 1;
    openFirstLine_ = lineCount_;
    openFirstByte_ = byteCount_;
}

void PackedLines::SealOpen()
{
    Seal(open_, false, openFirstLine_, openFirstByte_, &open_);
    // A block's worth of room for the next lines, not more. (Assigning an empty string would keep the room.)
    if (open_.capacity() > 2 * kBlockBytes)
        std::string().swap(open_);
    open_.clear();
    // Below the size that malloc maps afresh each time: a block is made for every 64 KB of a table file.
    open_.reserve(kBlockBytes + kBlockBytes / 2);
    openFirstLine_ = lineCount_;
    openFirstByte_ = byteCount_;
}

void PackedLines::Seal(std::string_view raw, bool oneLine, std::size_t firstLine, std::uint64_t firstByte,
                       std::string* owned)
{
    Block block;
    block.rawSize = raw.size();
    block.firstLine = firstLine;
    block.firstByte = firstByte;
    block.oneLine = oneLine;
    block.raw = !packing_;
    // Sealed here when not handed aside: a long line is packed now rather than copied to be packed aside.
    if (!owned || !aside_ || !aside_->Take(*owned, blocks_.size(), packing_)) {
        if (aside_)
            aside_->PutInTurn(raw, oneLine);
        if (packing_)
            block.bytes = PackBytes(raw, oneLine, block.segments);
        else
            block.bytes.assign(raw.data(), raw.size());
    }
    blocks_.push_back(std::move(block));
}

void PackedLines::UnpackBlock(std::size_t index, std::string& raw) const
{
    if (index == blocks_.size()) {
        raw = open_;
        return;
    }
    const Block& block = blocks_[index];
    if (block.raw) {
        raw = block.bytes;
        return;
    }
    raw.clear();
    raw.reserve(block.rawSize);
    for (std::size_t from = 0; from < block.bytes.size();)
        UnpackPiece(block.bytes, from, raw);
}

void PackedLines::UnpackSegment(std::size_t index, std::uint32_t segment, std::string& raw) const
{
    const std::string& bytes = blocks_[index].bytes;
    std::size_t from = 0;
    for (std::uint32_t passed = 0; passed < segment && from < bytes.size();) {
        if ((SkipPiece(bytes, from).rawSize & kJoinsNext) == 0)
            ++passed;
    }
    raw.clear();
    while (from < bytes.size() && (UnpackPiece(bytes, from, raw).rawSize & kJoinsNext) != 0) {
    }
}

std::vector<std::uint64_t> PackedLines::SegmentSizes(std::size_t index) const
{
    const std::string& bytes = blocks_[index].bytes;
    std::vector<std::uint64_t> sizes;
    std::uint64_t size = 0;
    for (std::size_t from = 0; from < bytes.size();) {
        const PieceHeader header = SkipPiece(bytes, from);
        size += header.rawSize & ~kJoinsNext;
        if ((header.rawSize & kJoinsNext) == 0) {
            sizes.push_back(size);
            size = 0;
        }
    }
    return sizes;
}

std::size_t PackedLines::ReadLength(std::string_view raw, std::size_t& at)
{
    std::size_t value = 0;
    for (int shift = 0; at < raw.size() && shift < 64; shift += 7) {
        const auto byte = static_cast<unsigned char>(raw[at++]);
        value |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            break;
    }
    return value;
}

std::size_t PackedLines::EndOfBlock(std::size_t index) const
{
    return index + 1 < blocks_.size()    ? blocks_[index + 1].firstLine
           : index + 1 == blocks_.size() ? openFirstLine_
                                         : lineCount_;
}

namespace {

std::atomic<bool> g_refuseThreads = false;

} // namespace

void RefusePackingThreads(bool refuse)
{
    g_refuseThreads = refuse;
}

PackingAside::PackingAside(PackedLines& lines, LineSink* sink) : lines_(lines), sink_(sink)
{
    lines_.aside_ = this;
}

bool PackingAside::Take(std::string& raw, std::size_t block, bool pack)
{
    // Raw blocks only need a second thread to put their lines.
    if (noThread_ || (!pack && sink_ == nullptr))
        return false;
    if (!worker_.joinable()) {
        try {
            if (g_refuseThreads)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            worker_ = std::thread([this] { Work(); });
        } catch (const std::system_error&) {
            noThread_ = true;
            return false;
        }
    }
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(raw), block, pack});
        ++unfinished_;
    }
    ready_.notify_one();
    return true;
}

void PackingAside::PutInTurn(std::string_view raw, bool oneLine)
{
    if (sink_ == nullptr)
        return;
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return unfinished_ == 0; });
    }
    PutLines(raw, oneLine);
}

void PackingAside::PutLines(std::string_view raw, bool oneLine)
{
    PackedLines::ForEachLineOf(raw, oneLine, [this](std::string_view line) { sink_->Put(line); });
}

void PackingAside::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        ready_.wait(lock, [this] { return !jobs_.empty() || done_; });
        if (jobs_.empty())
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        if (sink_ != nullptr)
            PutLines(job.raw, false);
        std::uint32_t segments = 0;
        std::string bytes = job.pack ? PackBytes(job.raw, false, segments) : std::move(job.raw);
        job.raw = std::string();
        lock.lock();
        packed_.emplace_back(job.block, std::move(bytes));
        if (--unfinished_ == 0)
            idle_.notify_one();
    }
}

void PackingAside::Finish()
{
    if (worker_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ready_.notify_one();
        worker_.join();
    }
    for (auto& [block, bytes] : packed_)
        lines_.blocks_[block].bytes = std::move(bytes);
    packed_.clear();
    // The lines of the block still open have gone nowhere yet.
    if (sink_ != nullptr)
        PutLines(lines_.open_, false);
    sink_ = nullptr;
    lines_.aside_ = nullptr;
}

TextList PackedLines::Unpacked() const
{
    TextList lines;
    lines.reserve(lineCount_);
    ForEach([&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

} // namespace tabulari
