// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The bytes of a workbook as the one-pass reader reads them: block by block, only the part not yet read
// through held, and the searches for tags, their ends and the ends of comments that the reader makes.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/storage/bytescan.h"
#include "core/storage/bytesource.h"

namespace tabulari {

// A file the one pass cannot read as the line reader would: the line reader reads it.
struct NotInOnePass {
};

// What the bytes a search for "<" went past held, when it looked at each of them.
struct Passed {
    bool known = false;
    bool reference = false;
    bool lineEnd = false;
};

// The end of a tag as TagEnd finds it.
struct TagStop {
    // Its ">", or the "<" of the next tag before it; npos when the file ends first.
    std::size_t at = std::string_view::npos;
    // Where the name from the search's start ends, when that was seen on the way (NameEnd tells it
    // otherwise).
    std::size_t nameStop = std::string_view::npos;
    // Whether the tag holds a line end.
    bool lineEnd = false;
};

// The file's bytes from the place the reading has reached on. Places are counted from the start of the
// file.
class ByteWindow
{
public:
    // The source's first byte is the file's byte at `base`; `size` is the file's size as far as it is known.
    ByteWindow(const ByteSource& source, std::size_t base, std::uint64_t size);

    char operator[](std::size_t at) const { return buffer_[at - base_]; }
    // Bytes already read, from `from` up to `to`.
    std::string_view View(std::size_t from, std::size_t to) const
    {
        return std::string_view(buffer_.get() + (from - base_), to - from);
    }
    // Reads on till the bytes before `to` are at hand or the file ends; whether they are.
    bool Have(std::size_t to) { return Read() >= to || ReadOn(to); }

    // The first "<" at or after `from`, reading on as far as needed; npos when none. Where the bytes before
    // the "<" were all looked at on the way, `before` is told whether they hold a reference or a line end.
    std::size_t FindTagStart(std::size_t from, Passed* before = nullptr);
    // The end of a tag from `from` on: its first ">" outside quoted values, or the next "<".
    TagStop TagEnd(std::size_t from);
    // The end of a name from `from` on, before `end`: its first blank, "/", "<" or ">". A name longer than
    // any looked for is looked at no further than its seventeenth byte.
    std::size_t NameEnd(std::size_t from, std::size_t end) const;
    // The last byte of the first `text` at or after `from`; npos when the file ends first.
    std::size_t FindEnd(std::size_t from, std::string_view text);
    // The ">" that ends a document type declaration whose text starts at `from`; npos when none.
    std::size_t FindDeclarationEnd(std::size_t from);

    // Nothing before `at` is asked for again.
    void Drop(std::size_t at) { kept_ = std::max(kept_, at); }

    // How many bytes from `at` on are at hand.
    std::size_t Readable(std::size_t at) const { return base_ + filled_ - at; }

    // The bytes read so far: the file's size once it has been read through.
    std::uint64_t Read() const { return base_ + filled_; }

private:
    bool ReadOn(std::size_t to);
    // The tag's end found byte by byte, where a quote stands before the first ">".
    TagStop QuotedTagEnd(std::size_t from);
    // Reads the next block; false at the end of the file.
    bool More();
    // Room for `room` more bytes after those kept.
    void MakeRoom(std::size_t room);

    const ByteSource& source_;
    std::uint64_t size_;
    // Never cleared before it is written: a small file's reading makes no block of room it does not use.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t filled_ = 0;
    std::size_t base_;
    std::size_t kept_;
    bool ended_ = false;
};

// The searches every tag of a file goes through, inline in the reading's loop.

// Cells are short: the first bytes are looked at sixteen at a time where the processor can before memchr is
// called, whose call costs more than such a look.
inline std::size_t ByteWindow::FindTagStart(std::size_t from, Passed* before)
{
    for (bool first = true;; first = false) {
        const std::size_t end = Read();
        if (from < end) {
            const char* start = buffer_.get() + (from - base_);
            const std::size_t length = end - from;
            std::size_t looked = 0;
#if defined(__SSE2__)
            unsigned references = 0;
            unsigned lineEnds = 0;
            for (; looked + 16 <= std::min<std::size_t>(length, 64); looked += 16) {
                const bytescan::TextMarks marks = bytescan::TextMarksAt(start + looked);
                const unsigned until = marks.opens != 0 ? (1U << std::countr_zero(marks.opens)) - 1 : ~0U;
                references |= marks.references & until;
                lineEnds |= marks.lineEnds & until;
                if (marks.opens != 0) {
                    if (before != nullptr && first)
                        *before = {true, references != 0, lineEnds != 0};
                    return from + looked + std::countr_zero(marks.opens);
                }
            }
#endif
            if (const void* found = std::memchr(start + looked, '<', length - looked))
                return from + static_cast<std::size_t>(static_cast<const char*>(found) - start);
            from = end;
        }
        if (!More())
            return std::string_view::npos;
    }
}

// Each byte is looked at once, sixteen at a time where the processor can. Most tags hold no quote before
// their first ">", or an even number of double quotes and no single one: that ">" ends them. Any other is
// walked again byte by byte.
inline TagStop ByteWindow::TagEnd(std::size_t from)
{
    TagStop stop;
    // The double quotes' bits of every sixteen bytes taken together: as many as all of them, give or take
    // an even number.
    unsigned doubleQuotes = 0;
    bool singleQuote = false;
    const auto ends = [&](std::size_t at) {
        stop.at = at;
        return (*this)[at] == '<' ||
               ((doubleQuotes == 0 || bytescan::EvenBits(doubleQuotes)) && !singleQuote);
    };
    for (std::size_t at = from;;) {
        const std::size_t end = Read();
#if defined(__SSE2__)
        for (; at + 16 <= end; at += 16) {
            const bytescan::TagMarks marks = bytescan::TagMarksAt(buffer_.get() + (at - base_));
            // The name's end, in the first sixteen bytes of most tags.
            if (at == from && marks.nameEnds != 0)
                stop.nameStop = at + std::countr_zero(marks.nameEnds);
            const unsigned before = marks.stops != 0 ? (1U << std::countr_zero(marks.stops)) - 1 : 0xFFFFU;
            stop.lineEnd = stop.lineEnd || (marks.lineEnds & before) != 0;
            doubleQuotes ^= marks.doubleQuotes & before;
            singleQuote = singleQuote || (marks.singleQuotes & before) != 0;
            if (marks.stops != 0)
                return ends(at + std::countr_zero(marks.stops)) ? stop : QuotedTagEnd(from);
        }
#endif
        for (; at < end; ++at) {
            const char c = (*this)[at];
            if (c == '>' || c == '<')
                return ends(at) ? stop : QuotedTagEnd(from);
            stop.lineEnd = stop.lineEnd || bytescan::IsLineEnd(c);
            doubleQuotes ^= c == '"' ? 1U : 0U;
            singleQuote = singleQuote || c == '\'';
        }
        if (!More())
            return stop;
    }
}

} // namespace tabulari
