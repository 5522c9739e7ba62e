#include "storage/bytewindow.h"

#include <bit>
#include <cstring>

#include "storage/xmlparts.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tabulari {

namespace {

inline bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

#if defined(__SSE2__)
inline unsigned MaskOf(__m128i bytes, char c)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}

// Where in sixteen bytes of text the bytes are that start a tag, end a line or start a reference: one bit
// each.
struct TextMarks {
    unsigned opens;
    unsigned lineEnds;
    unsigned references;
};

inline TextMarks TextMarksAt(const char* bytes)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return {MaskOf(v, '<'), MaskOf(v, '\r') | MaskOf(v, '\n'), MaskOf(v, '&')};
}

// Where in sixteen bytes of a tag the bytes are that may end it, end its name, end a line or quote a value.
struct TagMarks {
    unsigned stops;
    unsigned nameStops;
    unsigned lineEnds;
    unsigned doubleQuotes;
    unsigned singleQuotes;
};

inline TagMarks TagMarksAt(const char* bytes)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const unsigned lineEnds = MaskOf(v, '\r') | MaskOf(v, '\n');
    return {MaskOf(v, '<') | MaskOf(v, '>'), lineEnds | MaskOf(v, ' ') | MaskOf(v, '\t') | MaskOf(v, '/'),
            lineEnds, MaskOf(v, '"'), MaskOf(v, '\'')};
}
#endif

// Blocks of a megabyte for a large file; a small one is read into room of about its own size.
constexpr std::size_t kBlock = 1 << 20;
constexpr std::size_t kSmallBlock = 512;

} // namespace

ByteWindow::ByteWindow(const ByteSource& source, std::size_t base, std::uint64_t size)
    : source_(source), size_(size), base_(base), kept_(base)
{
}

bool ByteWindow::Have(std::size_t to)
{
    while (Read() < to) {
        if (!More())
            return false;
    }
    return true;
}

// Cells are short: the first bytes are looked at sixteen at a time where the processor can before memchr is
// called, whose call costs more than such a look.
std::size_t ByteWindow::FindTagStart(std::size_t from, Passed* before)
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
                const TextMarks marks = TextMarksAt(start + looked);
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
TagStop ByteWindow::TagEnd(std::size_t from)
{
    TagStop stop;
    unsigned doubleQuotes = 0;
    bool singleQuote = false;
    const auto ends = [&](std::size_t at) {
        stop.nameStop = std::min(stop.nameStop, at);
        stop.at = at;
        return (*this)[at] == '<' || ((doubleQuotes & 1) == 0 && !singleQuote);
    };
    for (std::size_t at = from;;) {
        const std::size_t end = Read();
#if defined(__SSE2__)
        for (; at + 16 <= end; at += 16) {
            const TagMarks marks = TagMarksAt(buffer_.get() + (at - base_));
            const unsigned before = marks.stops != 0 ? (1U << std::countr_zero(marks.stops)) - 1 : ~0U;
            if ((marks.nameStops & before) != 0)
                stop.nameStop = std::min(stop.nameStop, at + std::countr_zero(marks.nameStops & before));
            stop.lineEnd = stop.lineEnd || (marks.lineEnds & before) != 0;
            doubleQuotes += static_cast<unsigned>(std::popcount(marks.doubleQuotes & before));
            singleQuote = singleQuote || (marks.singleQuotes & before) != 0;
            if (marks.stops != 0)
                return ends(at + std::countr_zero(marks.stops)) ? stop : QuotedTagEnd(from);
        }
#endif
        for (; at < end; ++at) {
            const char c = (*this)[at];
            if (c == '>' || c == '<')
                return ends(at) ? stop : QuotedTagEnd(from);
            if (IsXmlBlank(c) || c == '/')
                stop.nameStop = std::min(stop.nameStop, at);
            stop.lineEnd = stop.lineEnd || IsLineEnd(c);
            doubleQuotes += c == '"' ? 1 : 0;
            singleQuote = singleQuote || c == '\'';
        }
        if (!More())
            return stop;
    }
}

TagStop ByteWindow::QuotedTagEnd(std::size_t from)
{
    TagStop stop;
    char quote = 0;
    for (std::size_t at = from; at < Read() || More(); ++at) {
        const char c = (*this)[at];
        if (EndsName(c))
            stop.nameStop = std::min(stop.nameStop, at);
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
