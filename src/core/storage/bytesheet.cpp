#include "storage/bytesheet.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "storage/sheetcells.h"
#include "storage/sheetsteps.h"
#include "storage/xmlparts.h"
#include "text/cp1251.h"
#include "text/text.h"

namespace tabulari {

namespace {

// A file the one pass cannot read as the line reader would: the line reader reads it.
struct NotInOnePass {};

inline bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// One tag: from its "<" to the ">" that ends it. Its name is read, as the line reader reads a tag's
// name, up to the first blank or ">"; a name cut by a line end, or none at all, ends the reading.
struct ByteTag {
    std::size_t at = 0;
    std::size_t end = 0;
    bool named = false;
    bool holdsLineEnd = false;
    ComparedName name{std::string_view()};
};

// The file's bytes from the place the reading has reached on, read block by block as the reading asks
// for them. Places are counted from the start of the file.
class ByteWindow
{
public:
    explicit ByteWindow(const ByteSource& source) : source_(source) {}

    char operator[](std::size_t at) const { return buffer_[at - base_]; }
    // Bytes already read, from `from` up to `to`.
    std::string_view View(std::size_t from, std::size_t to) const
    {
        return std::string_view(buffer_).substr(from - base_, to - from);
    }

    // The first `c` at or after `from` and before `to`, reading on as far as needed; npos when none.
    std::size_t Find(char c, std::size_t from, std::size_t to = std::string_view::npos)
    {
        return FindFirst([c](char byte) { return byte == c; }, c, from, to);
    }

    // The end of a tag whose "<" is just before `from`: the first ">" or "<" from there, npos when there is
    // none. `nameStop` gets the first blank, line end or either of them, the end of the tag's name;
    // `lineEnd` whether the tag holds a line end. Each byte is looked at once.
    std::size_t TagEnd(std::size_t from, std::size_t& nameStop, bool& lineEnd)
    {
        nameStop = std::string_view::npos;
        lineEnd = false;
        for (std::size_t at = from;;) {
            for (const std::size_t end = base_ + buffer_.size(); at < end; ++at) {
                const char c = buffer_[at - base_];
                if (c == '>' || c == '<') {
                    nameStop = std::min(nameStop, at);
                    return at;
                }
                if (c == ' ' || IsLineEnd(c)) {
                    nameStop = std::min(nameStop, at);
                    lineEnd = lineEnd || IsLineEnd(c);
                }
            }
            if (!More())
                return std::string_view::npos;
        }
    }

    // Nothing before `at` is asked for again.
    void Drop(std::size_t at) { kept_ = std::max(kept_, at); }

    // The file's size as the line reader measures it: one byte for each line end, CR LF included, and
    // one for a last line that has none. Known once the file has been read through.
    std::uint64_t LineBytes() const { return base_ + buffer_.size() - crLf_ + (lastEndsLine_ ? 0 : 1); }

private:
    static constexpr std::size_t kBlock = 1 << 20;
    // Tags and cells are short: a few bytes are looked at one by one before memchr is called, whose
    // call costs more than such a look. Only `single`, when not zero, is searched for by memchr.
    static constexpr std::size_t kLookedAt = 32;

    template <typename Wanted>
    std::size_t FindFirst(Wanted wanted, char single, std::size_t from, std::size_t to = std::string_view::npos)
    {
        for (;;) {
            const std::size_t end = std::min(to, base_ + buffer_.size());
            if (from < end) {
                const char* start = buffer_.data() + (from - base_);
                const std::size_t length = end - from;
                const std::size_t looked = single ? std::min(length, kLookedAt) : length;
                for (std::size_t i = 0; i < looked; ++i) {
                    if (wanted(start[i]))
                        return from + i;
                }
                if (looked < length) {
                    if (const void* found = std::memchr(start + looked, single, length - looked))
                        return from + static_cast<std::size_t>(static_cast<const char*>(found) - start);
                }
                from = end;
            }
            if (end == to || !More())
                return std::string_view::npos;
        }
    }

    // Reads the next block; false at the end of the file.
    bool More()
    {
        if (ended_)
            return false;
        if (kept_ > base_) {
            buffer_.erase(0, kept_ - base_);
            base_ = kept_;
        }
        const std::size_t old = buffer_.size();
        buffer_.resize(old + kBlock);
        const std::size_t got = source_(buffer_.data() + old, kBlock);
        buffer_.resize(old + got);
        ended_ = got == 0;
        Count(std::string_view(buffer_).substr(old));
        return !ended_;
    }

    // A zero byte ends a block's text for the line reader; CR LF pairs are one line end to it.
    void Count(std::string_view block)
    {
        if (block.empty())
            return;
        if (block.find('\0') != std::string_view::npos)
            throw NotInOnePass();
        if (lastIsCr_ && block.front() == '\n')
            ++crLf_;
        for (std::size_t cr = block.find('\r'); cr != std::string_view::npos; cr = block.find('\r', cr + 1)) {
            if (cr + 1 < block.size() && block[cr + 1] == '\n')
                ++crLf_;
        }
        lastIsCr_ = block.back() == '\r';
        lastEndsLine_ = IsLineEnd(block.back());
    }

    const ByteSource& source_;
    std::string buffer_;
    std::size_t base_ = 0;
    std::size_t kept_ = 0;
    bool ended_ = false;
    std::uint64_t crLf_ = 0;
    bool lastIsCr_ = false;
    bool lastEndsLine_ = true;
};

class ByteSheetReader
{
public:
    // The budget the line reader gives the table is known only once the file has been read through; a
    // file the size of `size` plus a last line end is taken till then.
    ByteSheetReader(Table& table, const ByteSource& source, std::uint64_t size, bool append)
        : bytes_(source), cells_(table, append, size + 1, size)
    {
    }

    std::optional<SheetReading> Read()
    {
        try {
            return ReadWhole();
        } catch (const NotInOnePass&) {
            cells_.Abandon();
            return std::nullopt;
        }
    }

    SheetReading ReadWhole()
    {
        std::optional<ByteTag> tag = TagFrom(0);
        while (tag && !Opens(*tag, "worksheet"))
            tag = TagFrom(tag->end + 1);
        if (tag) {
            cells_.Reading().sheetFound = true;
            do
                tag = TagFrom(tag->end + 1);
            while (tag && !Opens(*tag, "table"));
            if (tag)
                SheetSteps(*this, cells_).Read(*tag);
        }
        // The rest of the file is only looked through for further worksheets.
        while (TagFrom(next_))
            ;
        cells_.Reading().sheets = worksheets_;
        if (!cells_.SameWithBudgetOf(bytes_.LineBytes()))
            throw NotInOnePass();
        return cells_.Finish();
    }

    static bool Opens(const ByteTag& tag, std::string_view name) { return tag.named && tag.name == name; }

    // The tag at the first "<" at or after `from`; nothing past the last one. Every "<" of the file is
    // passed here once, in order. Unless `dropBefore` is false, the bytes before `from` may go.
    std::optional<ByteTag> TagFrom(std::size_t from, bool dropBefore = true)
    {
        if (dropBefore)
            bytes_.Drop(from);
        const std::size_t at = bytes_.Find('<', from);
        if (at == std::string_view::npos)
            return std::nullopt;
        ByteTag tag;
        tag.at = at;
        std::size_t stop = 0;
        tag.end = bytes_.TagEnd(at + 1, stop, tag.holdsLineEnd);
        if (tag.end == std::string_view::npos || bytes_[tag.end] == '<')
            throw NotInOnePass();
        tag.named = !IsLineEnd(bytes_[stop]) && stop > at + 1;
        if (tag.named)
            tag.name = ComparedName(bytes_.View(at + 1, stop));
        if (Opens(tag, "worksheet") && ++worksheets_ > 1)
            throw NotInOnePass();
        next_ = tag.end + 1;
        return tag;
    }

    // The text of a start tag whose attributes are read; one cut by a line end is left to the line reader.
    std::string_view OneLineText(const ByteTag& tag) const
    {
        if (tag.holdsLineEnd)
            throw NotInOnePass();
        return bytes_.View(tag.at, tag.end + 1);
    }

    // The tag after `tag`, for the reading: nothing at the end of the file or at a tag without a name.
    std::optional<ByteTag> NextTag(std::size_t from)
    {
        std::optional<ByteTag> tag = TagFrom(from);
        if (tag && !tag->named)
            return std::nullopt;
        return tag;
    }

    // The walk over the bytes that the steps of reading the table take.
    using Place = std::size_t;
    using Tag = ByteTag;

    static std::size_t After(const ByteTag& tag) { return tag.at + 1; }

    std::string_view StartTagText(const ByteTag& tag, std::size_t& from)
    {
        from = tag.end + 1;
        return OneLineText(tag);
    }

    void RowBegins(const ByteTag& tag) { cells_.MakeRoomAhead(tag.at); }

    // A Data element's text; `from` gets the place after the element. Its content ends, as the line reader
    // ends it, at the first tag that begins as a closing Data tag; tags before it are rich text's markup.
    Text DataText(const ByteTag& start, std::size_t& from)
    {
        if (ClosesItself(OneLineText(start)))
            return {};
        const std::size_t contentAt = start.end + 1;
        // Nothing from the start tag on goes until the content has been read.
        std::optional<ByteTag> closing = TagFrom(contentAt, false);
        while (closing && !BeginsDataClosing(*closing))
            closing = TagFrom(closing->end + 1, false);
        if (!closing || !Opens(*closing, "/data"))
            throw NotInOnePass();
        const std::string_view content = bytes_.View(contentAt, closing->at);
        bool marked = false;
        bool references = false;
        for (const char c : content) {
            if (IsLineEnd(c))
                throw NotInOnePass();
            marked = marked || c == '<';
            references = references || c == '&';
        }
        from = closing->end + 1;
        std::size_t& replaced = cells_.Reading().replaced;
        if (!marked && !references)
            return FromUtf8Replacing(content, replaced);
        return PlainText(content, marked && DeclaresHtml(Text(OneLineText(start))), replaced);
    }

    bool BeginsDataClosing(const ByteTag& tag) const
    {
        const std::string_view text = bytes_.View(tag.at + 1, tag.end);
        return StartsBlindToCase(text, "/data") || StartsBlindToCase(text, "/ss:data");
    }

    ByteWindow bytes_;
    SheetCells cells_;
    std::size_t next_ = 0;
    std::size_t worksheets_ = 0;
};

} // namespace

std::optional<SheetReading> ReadXmlSheetBytes(Table& table, const ByteSource& source, std::uint64_t size,
                                              bool append)
{
    return ByteSheetReader(table, source, size, append).Read();
}

std::optional<SheetReading> ReadXmlSheetBytes(Table& table, std::string_view bytes, bool append)
{
    const ByteSource source = [bytes](char* into, std::size_t room) mutable {
        const std::size_t got = bytes.copy(into, room);
        bytes.remove_prefix(got);
        return got;
    };
    return ReadXmlSheetBytes(table, source, bytes.size(), append);
}

} // namespace tabulari
