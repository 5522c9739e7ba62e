// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/bytewindow.h"

#include <bit>
#include <cstring>

#include "core/storage/bytescan.h"
#include "core/storage/xmlparts.h"

namespace tabulari {

namespace {

using bytescan::IsLineEnd;
#if defined(__SSE2__)
using bytescan::MaskOf;
#endif

// Blocks of a megabyte for a large file; a small one is read into room of about its own size.
constexpr std::size_t kBlock = 1 << 20;
constexpr std::size_t kSmallBlock = 512;

} // namespace

ByteWindow::ByteWindow(const ByteSource& source, std::size_t base, std::uint64_t size)
    : source_(source), size_(size), base_(base), kept_(base)
{
}

bool ByteWindow::ReadOn(std::size_t to)
{
    while (Read() < to) {
        if (!More())
            return false;
    }
    return true;
}

TagStop ByteWindow::QuotedTagEnd(std::size_t from)
{
    TagStop stop;
    char quote = 0;
    for (std::size_t at = from; at < Read() || More(); ++at) {
        const char c = (*this)[at];
        if (c == '<' || (quote == 0 && c == '>')) {
            stop.at = at;
            return stop;
        }
        stop.lineEnd = stop.lineEnd || IsLineEnd(c);
        if (c == '"' || c == '\'')
            quote = quote == 0 ? c : quote == c ? 0 : quote;
    }
    return stop;
}

std::size_t ByteWindow::NameEnd(std::size_t from, std::size_t end) const
{
    // One byte more than the longest name compared tells a name that is longer.
    constexpr std::size_t kLooked = 17;
    std::size_t at = from;
#if defined(__SSE2__)
    if (Readable(from) >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer_.get() + (from - base_)));
        const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(' ')), v);
        const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(controls)) | MaskOf(v, '/') |
                              MaskOf(v, '>') | MaskOf(v, '<');
        if (ends != 0)
            return std::min(end, from + std::countr_zero(ends));
        at = from + 16;
    }
#endif
    while (at < end && at < from + kLooked && !EndsName((*this)[at]))
        ++at;
    return at;
}

std::size_t ByteWindow::FindEnd(std::size_t from, std::string_view text)
{
    for (;;) {
        const std::string_view bytes = View(from, Read());
        const std::size_t found = bytes.find(text);
        if (found != std::string_view::npos)
            return from + found + text.size() - 1;
        // The text may begin in the last bytes and end in the next block.
        from += bytes.size() - std::min(bytes.size(), text.size() - 1);
        if (!More())
            return std::string_view::npos;
    }
}

std::size_t ByteWindow::FindDeclarationEnd(std::size_t from)
{
    int depth = 0;
    for (;;) {
        const std::size_t found = DeclarationEnd(View(from, Read()), depth);
        if (found != std::string_view::npos)
            return from + found;
        from = Read();
        if (!More())
            return std::string_view::npos;
    }
}

bool ByteWindow::More()
{
    if (ended_)
        return false;
    if (kept_ > base_) {
        const std::size_t dropped = std::min(kept_ - base_, filled_);
        std::memmove(buffer_.get(), buffer_.get() + dropped, filled_ - dropped);
        filled_ -= dropped;
        base_ += dropped;
    }
    const std::uint64_t left = size_ > Read() ? size_ - Read() : 0;
    const auto room = static_cast<std::size_t>(std::clamp<std::uint64_t>(left + 1, kSmallBlock, kBlock));
    MakeRoom(room);
    const std::size_t got = source_(buffer_.get() + filled_, room);
    // A zero byte ends a block's text for the line reader, which reads such a file otherwise.
    if (std::memchr(buffer_.get() + filled_, '\0', got) != nullptr)
        throw NotInOnePass();
    filled_ += got;
    ended_ = got == 0;
    return !ended_;
}

void ByteWindow::MakeRoom(std::size_t room)
{
    if (filled_ + room <= capacity_)
        return;
    std::size_t capacity = std::max(filled_ + room, 2 * capacity_);
    // What is kept outgrows a few blocks only inside a huge cell: room for the rest of the file is made at
    // once, so that the cell is not moved to ever larger new memory block after block.
    if (filled_ > 4 * kBlock && size_ > Read())
        capacity = std::max<std::size_t>(capacity, static_cast<std::size_t>(size_ - base_) + kBlock);
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (filled_ > 0)
        std::memcpy(grown.get(), buffer_.get(), filled_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
}

} // namespace tabulari
