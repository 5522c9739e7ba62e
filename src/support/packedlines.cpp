#include "support/packedlines.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <lz4.h>

namespace tabulari {

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kPieceBytes = 1024 * 1024;

void PutVarint(std::string& out, std::size_t value)
{
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

std::size_t GetVarint(std::string_view in, std::size_t& at)
{
    std::size_t value = 0;
    for (int shift = 0; at < in.size(); shift += 7) {
        const auto byte = static_cast<unsigned char>(in[at++]);
        value |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            break;
    }
    return value;
}

} // namespace

PackedLines::PackedLines(const TextList& lines)
{
    for (const Text& line : lines)
        Add(line);
}

void PackedLines::clear()
{
    PackedLines().swap(*this);
}

void PackedLines::swap(PackedLines& other) noexcept
{
    blocks_.swap(other.blocks_);
    open_.swap(other.open_);
    std::swap(openFirstLine_, other.openFirstLine_);
    std::swap(lineCount_, other.lineCount_);
    std::swap(byteCount_, other.byteCount_);
}

void PackedLines::Add(std::string_view line)
{
    ++lineCount_;
    byteCount_ += line.size() + 1;
    if (line.size() >= kBlockBytes) {
        // A long line (a workbook saved as one line) is a block of its own, packed from where it lies.
        if (!open_.empty())
            Seal(open_, false, openFirstLine_);
        Seal(line, true, lineCount_ - 1);
        return;
    }
    PutVarint(open_, line.size());
    open_.append(line);
    if (open_.size() >= kBlockBytes)
        Seal(open_, false, openFirstLine_);
}

void PackedLines::Seal(std::string_view raw, bool oneLine, std::size_t firstLine)
{
    Block block;
    block.rawSize = raw.size();
    block.firstLine = firstLine;
    block.oneLine = oneLine;
    // In pieces, so that packing a long line needs no second buffer of its size.
    std::string piece(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(kPieceBytes))), '\0');
    for (std::size_t at = 0; at < raw.size(); at += kPieceBytes) {
        const int rawSize = static_cast<int>(std::min(kPieceBytes, raw.size() - at));
        const int size =
            LZ4_compress_default(raw.data() + at, piece.data(), rawSize, static_cast<int>(piece.size()));
        const auto packedSize = static_cast<std::uint32_t>(std::max(size, 0));
        block.packed.append(reinterpret_cast<const char*>(&packedSize), sizeof packedSize);
        block.packed.append(piece.data(), packedSize);
    }
    block.packed.shrink_to_fit();
    blocks_.push_back(std::move(block));
    // A block's worth of room is kept for the next lines, not more.
    if (open_.capacity() > 2 * kBlockBytes)
        std::string().swap(open_);
    open_.clear();
    openFirstLine_ = lineCount_;
}

std::string PackedLines::RawBlock(std::size_t index) const
{
    if (index == blocks_.size())
        return open_;
    const Block& block = blocks_[index];
    std::string raw(block.rawSize, '\0');
    std::size_t from = 0;
    for (std::size_t at = 0; at < raw.size(); at += kPieceBytes) {
        std::uint32_t packedSize = 0;
        if (from + sizeof packedSize <= block.packed.size())
            std::memcpy(&packedSize, block.packed.data() + from, sizeof packedSize);
        from += sizeof packedSize;
        const int rawSize = static_cast<int>(std::min(kPieceBytes, raw.size() - at));
        const int got = from + packedSize <= block.packed.size()
                            ? LZ4_decompress_safe(block.packed.data() + from, raw.data() + at,
                                                  static_cast<int>(packedSize), rawSize)
                            : -1;
        // Only memory going bad could do this; carrying on would read some other text as the table.
        if (got != rawSize)
            throw std::runtime_error("packed lines damaged");
        from += packedSize;
    }
    return raw;
}

std::size_t PackedLines::BlockOfLine(std::size_t line) const
{
    if (line >= openFirstLine_)
        return blocks_.size();
    const auto after =
        std::upper_bound(blocks_.begin(), blocks_.end(), line,
                         [](std::size_t wanted, const Block& b) { return wanted < b.firstLine; });
    return static_cast<std::size_t>(after - blocks_.begin()) - 1;
}

std::size_t PackedLines::EndOfBlock(std::size_t index) const
{
    return index + 1 < blocks_.size()    ? blocks_[index + 1].firstLine
           : index + 1 == blocks_.size() ? openFirstLine_
                                         : lineCount_;
}

TextList PackedLines::Unpacked() const
{
    TextList lines;
    lines.reserve(lineCount_);
    ForEach([&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

struct LineWindow::Unpacked {
    std::string raw;
    std::size_t firstLine = 0;
    std::vector<std::string_view> lines;
};

LineWindow::LineWindow(const PackedLines& lines) : lines_(lines), blocks_(lines.blocks_.size() + 1) {}

LineWindow::~LineWindow() = default;

std::string_view LineWindow::operator[](std::size_t line)
{
    if (line >= size())
        return {};
    const Unpacked& block = BlockHolding(line);
    return block.lines[line - block.firstLine];
}

const LineWindow::Unpacked& LineWindow::BlockHolding(std::size_t line)
{
    // Lines are mostly asked for in order, so the block of the last one answers most questions.
    const Unpacked* last = blocks_[last_].get();
    if (last && line >= last->firstLine && line - last->firstLine < last->lines.size())
        return *last;
    const std::size_t index = lines_.BlockOfLine(line);
    std::unique_ptr<Unpacked>& block = blocks_[index];
    if (!block) {
        block = std::make_unique<Unpacked>();
        block->raw = lines_.RawBlock(index);
        block->firstLine =
            index == lines_.blocks_.size() ? lines_.openFirstLine_ : lines_.blocks_[index].firstLine;
        const std::string_view raw = block->raw;
        if (index < lines_.blocks_.size() && lines_.blocks_[index].oneLine) {
            block->lines.push_back(raw);
        } else {
            for (std::size_t at = 0; at < raw.size();) {
                const std::size_t length = GetVarint(raw, at);
                block->lines.push_back(raw.substr(at, std::min(length, raw.size() - at)));
                at += length;
            }
        }
    }
    last_ = index;
    return *block;
}

void LineWindow::ReleaseBefore(std::size_t line)
{
    for (; lowest_ < blocks_.size() && lines_.EndOfBlock(lowest_) <= line; ++lowest_)
        blocks_[lowest_].reset();
}

std::string_view LineWindow::Searching(std::size_t start, std::size_t line)
{
    const std::size_t left = last_;
    const std::string_view text = (*this)[line];
    if (last_ > left && left > lines_.BlockOfLine(start))
        blocks_[left].reset();
    return text;
}

Text& LinePacker::Next()
{
    Flush();
    pending_ = true;
    line_.clear();
    return line_;
}

void LinePacker::Flush()
{
    if (pending_)
        lines_.Add(line_);
    pending_ = false;
}

void LineSplitter::Feed(std::string_view block)
{
    std::string_view text = block.substr(0, block.find('\0'));
    if (afterCr_ && !text.empty() && text.front() == '\n')
        text.remove_prefix(1);
    if (!text.empty())
        afterCr_ = false;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            partial_.append(text);
            return;
        }
        if (partial_.empty()) {
            lines_.Add(text.substr(0, end));
        } else {
            partial_.append(text.substr(0, end));
            lines_.Add(partial_);
            if (partial_.capacity() > kBlockBytes)
                std::string().swap(partial_);
            partial_.clear();
        }
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        afterCr_ = text[end] == '\r' && end + 1 == text.size();
        text.remove_prefix(end + (crLf ? 2 : 1));
    }
}

void LineSplitter::Finish()
{
    if (!partial_.empty())
        lines_.Add(partial_);
    partial_.clear();
    afterCr_ = false;
}

} // namespace tabulari
