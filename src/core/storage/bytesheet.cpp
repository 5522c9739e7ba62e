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

// A tag's name compared as ComparedName compares it, in place: building that copy for every tag of a large
// file cost more than reading the tag.
class NameInPlace
{
public:
    NameInPlace() = default;
    explicit NameInPlace(std::string_view raw)
    {
        if (raw.size() > kLongest) {
            other_ = true;
            return;
        }
        closing_ = !raw.empty() && raw.front() == '/';
        rest_ = raw.substr(closing_ ? 1 : 0);
        if (rest_.size() >= 3 && (rest_[0] | 0x20) == 's' && (rest_[1] | 0x20) == 's' && rest_[2] == ':')
            rest_.remove_prefix(3);
    }

    bool operator==(std::string_view name) const
    {
        const bool closing = !name.empty() && name.front() == '/';
        if (other_ || closing != closing_ || name.size() - (closing ? 1 : 0) != rest_.size())
            return false;
        name.remove_prefix(closing ? 1 : 0);
        for (std::size_t i = 0; i < rest_.size(); ++i) {
            const char c = rest_[i];
            if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != name[i])
                return false;
        }
        return true;
    }

private:
    // The names compared are ASCII, in small letters, and no longer than this: a longer tag is some other.
    static constexpr std::size_t kLongest = 16;
    bool other_ = false;
    bool closing_ = false;
    std::string_view rest_;
};

// One tag: from its "<" to the ">" that ends it. Its name is read, as the line reader reads a tag's
// name, up to the first blank or ">"; a name cut by a line end, or none at all, ends the reading.
struct ByteTag {
    std::size_t at = 0;
    std::size_t end = 0;
    bool named = false;
    bool holdsLineEnd = false;
    NameInPlace name;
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
    // Tags and cells are short: a few bytes are looked at one by one before memchr is called, whose call
    // costs more than such a look.
    std::size_t Find(char c, std::size_t from, std::size_t to = std::string_view::npos)
    {
        constexpr std::size_t kLookedAt = 32;
        for (;;) {
            const std::size_t end = std::min(to, base_ + buffer_.size());
            if (from < end) {
                const char* start = buffer_.data() + (from - base_);
                const std::size_t length = end - from;
                const std::size_t looked = std::min(length, kLookedAt);
                for (std::size_t i = 0; i < looked; ++i) {
                    if (start[i] == c)
                        return from + i;
                }
                if (const void* found = std::memchr(start + looked, c, length - looked))
                    return from + static_cast<std::size_t>(static_cast<const char*>(found) - start);
                from = end;
            }
            if (end == to || !More())
                return std::string_view::npos;
        }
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

    // The bytes read so far: the file's size once it has been read through.
    std::uint64_t Read() const { return base_ + buffer_.size(); }

private:
    static constexpr std::size_t kBlock = 1 << 20;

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
        Check(std::string_view(buffer_).substr(old));
        return !ended_;
    }

    // A zero byte ends a block's text for the line reader, which reads such a file otherwise.
    static void Check(std::string_view block)
    {
        if (block.find('\0') != std::string_view::npos)
            throw NotInOnePass();
    }

    const ByteSource& source_;
    std::string buffer_;
    std::size_t base_ = 0;
    std::size_t kept_ = 0;
    bool ended_ = false;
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

    // The tag after `tag`, for the reading: nothing at the end of the file or at a tag without a name.
    const ByteTag* NextTag(std::size_t from)
    {
        return ReadTag(from, current_) && current_.named ? &current_ : nullptr;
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
        const std::size_t startAt = start.at;
        const std::size_t contentAt = start.end + 1;
        // Nothing from the start tag on goes until the content has been read.
        ByteTag closing;
        bool found = ReadTag(contentAt, closing, false);
        while (found && !BeginsDataClosing(closing))
            found = ReadTag(closing.end + 1, closing, false);
        if (!found || !Opens(closing, "/data"))
            throw NotInOnePass();
        const std::string_view content = bytes_.View(contentAt, closing.at);
        bool marked = false;
        bool references = false;
        Look(content, marked, references);
        from = closing.end + 1;
        std::size_t& replaced = cells_.Reading().replaced;
        if (!marked && !references)
            return FromUtf8Replacing(content, replaced);
        const bool richText = marked && DeclaresHtml(Text(bytes_.View(startAt, contentAt)));
        return PlainText(content, richText, replaced);
    }

private:
    SheetReading ReadWhole()
    {
        ByteTag& tag = current_;
        bool found = ReadTag(0, tag);
        while (found && !Opens(tag, "worksheet"))
            found = ReadTag(tag.end + 1, tag);
        if (found) {
            cells_.Reading().sheetFound = true;
            do
                found = ReadTag(tag.end + 1, tag);
            while (found && !Opens(tag, "table"));
            if (found)
                SheetSteps(*this, cells_).Read(tag);
        }
        // The rest of the file is only looked through for further worksheets.
        while (ReadTag(next_, tag))
            ;
        cells_.Reading().sheets = worksheets_;
        // The line reader counts a CR LF as one byte and adds one for a last line without a line end: its
        // budget is that of a file of between half the size and the size and one. A reading that comes out
        // the same with both ends of that range comes out the same with it; counting the CRs would take a
        // further look at every byte.
        const std::uint64_t read = bytes_.Read();
        if (!cells_.SameWithBudgetOf(read - read / 2) || !cells_.SameWithBudgetOf(read + 1))
            throw NotInOnePass();
        return cells_.Finish();
    }

    static bool Opens(const ByteTag& tag, std::string_view name) { return tag.named && tag.name == name; }

    // Reads into `tag` the tag at the first "<" at or after `from`; false past the last one. Every "<" of
    // the file is passed here once, in order. Unless `dropBefore` is false, the bytes before `from` may go.
    // Filled in place: a tag built and then copied was read back before its bytes had been stored.
    bool ReadTag(std::size_t from, ByteTag& tag, bool dropBefore = true)
    {
        if (dropBefore)
            bytes_.Drop(from);
        const std::size_t at = bytes_.Find('<', from);
        if (at == std::string_view::npos)
            return false;
        tag.at = at;
        std::size_t stop = 0;
        tag.end = bytes_.TagEnd(at + 1, stop, tag.holdsLineEnd);
        if (tag.end == std::string_view::npos || bytes_[tag.end] == '<')
            throw NotInOnePass();
        tag.named = !IsLineEnd(bytes_[stop]) && stop > at + 1;
        tag.name = tag.named ? NameInPlace(bytes_.View(at + 1, stop)) : NameInPlace();
        if (Opens(tag, "worksheet") && ++worksheets_ > 1)
            throw NotInOnePass();
        next_ = tag.end + 1;
        return true;
    }

    // The text of a start tag whose attributes are read; one cut by a line end is left to the line reader.
    std::string_view OneLineText(const ByteTag& tag) const
    {
        if (tag.holdsLineEnd)
            throw NotInOnePass();
        return bytes_.View(tag.at, tag.end + 1);
    }

    // Whether a cell's text holds markup or references; one that runs over a line end is left to the line
    // reader. A short text is looked at once; a long one is searched by memchr for each byte wanted.
    static void Look(std::string_view content, bool& marked, bool& references)
    {
        constexpr std::size_t kShort = 256;
        if (content.size() > kShort) {
            if (content.find('\n') != std::string_view::npos || content.find('\r') != std::string_view::npos)
                throw NotInOnePass();
            marked = content.find('<') != std::string_view::npos;
            references = content.find('&') != std::string_view::npos;
            return;
        }
        for (const char c : content) {
            if (IsLineEnd(c))
                throw NotInOnePass();
            marked = marked || c == '<';
            references = references || c == '&';
        }
    }

    bool BeginsDataClosing(const ByteTag& tag) const
    {
        const std::string_view text = bytes_.View(tag.at + 1, tag.end);
        return StartsBlindToCase(text, "/data") || StartsBlindToCase(text, "/ss:data");
    }

    ByteWindow bytes_;
    SheetCells cells_;
    ByteTag current_;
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
