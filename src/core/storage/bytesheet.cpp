#include "storage/bytesheet.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "storage/sheetcells.h"
#include "storage/sheetsteps.h"
#include "storage/xmlparts.h"
#include "text/cp1251.h"
#include "text/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tabulari {

namespace {

// A file the one pass cannot read as the line reader would: the line reader reads it.
struct NotInOnePass {};

inline bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

#if defined(__SSE2__)
// Where in sixteen bytes the bytes are that end or start a tag, end its name or end a line: one bit each.
struct Marks {
    unsigned stops;
    unsigned opens;
    unsigned blanks;
    unsigned lineEnds;
    unsigned references;
};

inline Marks MarksAt(const char* bytes)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const auto mask = [&](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    const __m128i opens = mask('<');
    const __m128i lineEnds = _mm_or_si128(mask('\r'), mask('\n'));
    return {static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(opens, mask('>')))),
            static_cast<unsigned>(_mm_movemask_epi8(opens)),
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(lineEnds, mask(' ')))),
            static_cast<unsigned>(_mm_movemask_epi8(lineEnds)),
            static_cast<unsigned>(_mm_movemask_epi8(mask('&')))};
}
#endif

// What the bytes a search for "<" went past held, when it looked at each of them.
struct Passed {
    bool known = false;
    bool reference = false;
    bool lineEnd = false;
};

// A tag's name compared as ComparedName compares it, in place: building that copy for every tag of a large
// file cost more than reading the tag. The name, without its "/" and "ss:", is taken into two words once,
// its letters made small; each comparison, with a name the compiler packs, is then a few word compares.
class NameInPlace
{
public:
    NameInPlace() = default;
    // `readable` is how many bytes from the name's start on may be read: the name and what follows it.
    NameInPlace(std::string_view raw, std::size_t readable)
    {
        if (raw.size() > kLongest)
            return;
        closing_ = !raw.empty() && raw.front() == '/';
        std::string_view rest = raw.substr(closing_ ? 1 : 0);
        if (rest.size() >= 3 && (rest[0] | 0x20) == 's' && (rest[1] | 0x20) == 's' && rest[2] == ':')
            rest.remove_prefix(3);
        size_ = rest.size();
        std::uint64_t words[2] = {};
        if constexpr (std::endian::native == std::endian::little) {
            // Sixteen bytes at once where they may be read, the bytes past the name then cleared.
            if (readable >= static_cast<std::size_t>(rest.data() - raw.data()) + sizeof words) {
                std::memcpy(words, rest.data(), sizeof words);
                words[0] &= Mask(size_);
                words[1] &= Mask(size_ > 8 ? size_ - 8 : 0);
            } else {
                std::memcpy(words, rest.data(), size_);
            }
        } else {
            words[0] = NameWord(rest, 0);
            words[1] = NameWord(rest, 8);
        }
        words_[0] = SmallLetters(words[0]);
        words_[1] = SmallLetters(words[1]);
    }

    // `name` is ASCII, in small letters, without "ss:".
    bool operator==(std::string_view name) const
    {
        const bool closing = !name.empty() && name.front() == '/';
        name.remove_prefix(closing ? 1 : 0);
        return closing == closing_ && size_ == name.size() && words_[0] == NameWord(name, 0) &&
               words_[1] == NameWord(name, 8);
    }

private:
    // The names compared are no longer than this: a longer tag is some other.
    static constexpr std::size_t kLongest = 16;

    // The bytes of a name from `at` on, up to eight, in one word as a little-endian load gives them.
    static constexpr std::uint64_t NameWord(std::string_view name, std::size_t at)
    {
        std::uint64_t word = 0;
        for (std::size_t i = at; i < name.size() && i < at + 8; ++i)
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])) << (8 * (i - at));
        return word;
    }

    // The low `bytes` bytes of a word.
    static constexpr std::uint64_t Mask(std::size_t bytes) { return bytes >= 8 ? ~0ULL : (1ULL << (8 * bytes)) - 1; }

    // ASCII capitals made small, eight bytes at once; other bytes are left as they are.
    static constexpr std::uint64_t SmallLetters(std::uint64_t word)
    {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        const std::uint64_t low = word & (0x7F * kOnes);
        const std::uint64_t fromA = low + (0x80 - 'A') * kOnes;
        const std::uint64_t pastZ = low + (0x80 - 'Z' - 1) * kOnes;
        const std::uint64_t capitals = fromA & ~pastZ & ~word & (0x80 * kOnes);
        return word | (capitals >> 2);
    }

    bool closing_ = false;
    std::size_t size_ = kLongest + 1;
    std::uint64_t words_[2] = {};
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
    // The source's first byte is the file's byte at `base`; `size` is the file's size as far as it is known.
    ByteWindow(const ByteSource& source, std::size_t base, std::uint64_t size)
        : source_(source), size_(size), base_(base), kept_(base)
    {
    }

    char operator[](std::size_t at) const { return buffer_[at - base_]; }
    // Bytes already read, from `from` up to `to`.
    std::string_view View(std::size_t from, std::size_t to) const
    {
        return std::string_view(buffer_).substr(from - base_, to - from);
    }

    // The first "<" at or after `from`, reading on as far as needed; npos when none. Cells are short: the
    // first bytes are looked at sixteen at a time where the processor can before memchr is called, whose
    // call costs more than such a look. Where the bytes before the "<" were all looked at so, `before` is
    // told whether they hold a reference or a line end.
    std::size_t FindTagStart(std::size_t from, Passed* before = nullptr)
    {
        for (bool first = true;; first = false) {
            const std::size_t end = base_ + buffer_.size();
            if (from < end) {
                const char* start = buffer_.data() + (from - base_);
                const std::size_t length = end - from;
                std::size_t looked = 0;
#if defined(__SSE2__)
                unsigned references = 0;
                unsigned lineEnds = 0;
                for (; looked + 16 <= std::min<std::size_t>(length, 64); looked += 16) {
                    const Marks marks = MarksAt(start + looked);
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

    // The end of a tag whose "<" is just before `from`: the first ">" or "<" from there, npos when there is
    // none. `nameStop` gets the first blank, line end or either of them, the end of the tag's name;
    // `lineEnd` whether the tag holds a line end. Each byte is looked at once, sixteen at a time where the
    // processor can.
    std::size_t TagEnd(std::size_t from, std::size_t& nameStop, bool& lineEnd)
    {
        nameStop = std::string_view::npos;
        lineEnd = false;
        for (std::size_t at = from;;) {
            const std::size_t end = base_ + buffer_.size();
#if defined(__SSE2__)
            for (; at + 16 <= end; at += 16) {
                const Marks marks = MarksAt(buffer_.data() + (at - base_));
                const unsigned before = marks.stops != 0 ? (1U << std::countr_zero(marks.stops)) - 1 : ~0U;
                if ((marks.blanks & before) != 0)
                    nameStop = std::min(nameStop, at + std::countr_zero(marks.blanks & before));
                lineEnd = lineEnd || (marks.lineEnds & before) != 0;
                if (marks.stops != 0) {
                    const std::size_t stop = at + std::countr_zero(marks.stops);
                    nameStop = std::min(nameStop, stop);
                    return stop;
                }
            }
#endif
            for (; at < end; ++at) {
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

    // How many bytes from `at` on are at hand.
    std::size_t Readable(std::size_t at) const { return base_ + buffer_.size() - at; }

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
        // What is kept outgrows a few blocks only inside a huge cell: room for the rest of the file is made at
        // once, so that the cell is not moved to ever larger new memory block after block.
        if (old + kBlock > buffer_.capacity() && old > 4 * kBlock && size_ > base_ + old)
            buffer_.reserve(static_cast<std::size_t>(size_ - base_) + kBlock);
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
    std::uint64_t size_;
    std::string buffer_;
    std::size_t base_;
    std::size_t kept_;
    bool ended_ = false;
};

class ByteSheetReader;

// A later part of the file, from a Row tag on, read on a thread of its own as if its first row were the
// sheet's first: the reading before it joins the part's rows on when it comes to that tag between rows.
struct LaterPart {
    std::size_t at = 0;
    ByteSource source;
    Table table;
    std::unique_ptr<ByteSheetReader> reader;
    // Whether the part was read in one pass to the end of the file.
    std::future<bool> readThrough;
};

class ByteSheetReader
{
public:
    // The budget the line reader gives the table is known only once the file has been read through; a
    // file the size of `size` plus a last line end is taken till then.
    ByteSheetReader(Table& table, const ByteSource& source, std::uint64_t size, bool append,
                    LaterPart* later = nullptr)
        : bytes_(source, 0, size), cells_(table, append, size + 1, size), later_(later)
    {
    }

    // The reader of a later part, whose rows follow another part's; its own rows may be followed by `later`.
    ByteSheetReader(LaterPart& part, std::uint64_t size, LaterPart* later)
        : bytes_(part.source, part.at, size), cells_(part.table, false, size + 1, size - std::min(size, part.at)),
          start_(part.at), later_(later), worksheets_(1)
    {
    }

    // How many later parts' rows were joined to this reading's.
    int PartsJoined() const { return partsJoined_; }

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

    // A later part's rows are numbered from its own first: a row placed by its index cannot be placed there.
    void RowBegins(const ByteTag& tag)
    {
        if (start_ > 0 && !AttributeOf(OneLineText(tag), "ss:Index").empty())
            throw NotInOnePass();
        cells_.MakeRoomAhead(tag.at - start_);
    }

    // At the first Row tag of the later part, the rows that part read are joined on, unless they would not
    // come out as reading on would place them; then the reading goes on here.
    bool RowsReadElsewhere(const ByteTag& tag, long long lastRow)
    {
        if (later_ == nullptr || tag.at != later_->at)
            return false;
        LaterPart& later = *std::exchange(later_, nullptr);
        if (!later.readThrough.get() || !cells_.Join(later.reader->cells_, Moved(lastRow, 1)))
            return false;
        joined_ = true;
        readThrough_ = later.reader->readThrough_;
        partsJoined_ = 1 + later.reader->partsJoined_;
        return true;
    }

    // Reads a later part: its rows from its first Row tag on, then the rest of the file; false where one pass
    // cannot read it so.
    bool ReadPart()
    {
        try {
            ByteTag& tag = current_;
            if (!ReadTag(start_, tag) || tag.at != start_ || !Opens(tag, "row"))
                return false;
            SheetSteps(*this, cells_).ReadRowsFrom(tag);
            LookThroughRest();
            return true;
        } catch (const NotInOnePass&) {
            return false;
        }
    }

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
        Passed passed;
        bool found = ReadTag(contentAt, closing, false, &passed);
        bool marked = false;
        while (found && !BeginsDataClosing(closing)) {
            marked = true;
            found = ReadTag(closing.end + 1, closing, false);
        }
        if (!found || !Opens(closing, "/data"))
            throw NotInOnePass();
        const std::string_view content = bytes_.View(contentAt, closing.at);
        bool references = passed.reference;
        // A text without markup was looked through as its end was searched for, mostly.
        if (marked || !passed.known) {
            marked = false;
            Look(content, marked, references);
        } else if (passed.lineEnd) {
            throw NotInOnePass();
        }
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
        LookThroughRest();
        cells_.Reading().sheets = worksheets_;
        // The line reader counts a CR LF as one byte and adds one for a last line without a line end: its
        // budget is that of a file of between half the size and the size and one. A reading that comes out
        // the same with both ends of that range comes out the same with it; counting the CRs would take a
        // further look at every byte.
        const std::uint64_t read = readThrough_;
        if (!cells_.SameWithBudgetOf(read - read / 2) || !cells_.SameWithBudgetOf(read + 1))
            throw NotInOnePass();
        return cells_.Finish();
    }

    // The rest of the file, after the table, is only looked through for further worksheets; a joined part
    // has looked through it.
    void LookThroughRest()
    {
        if (!joined_) {
            while (ReadTag(next_, current_))
                ;
            readThrough_ = bytes_.Read();
        }
    }

    static bool Opens(const ByteTag& tag, std::string_view name) { return tag.named && tag.name == name; }

    // Reads into `tag` the tag at the first "<" at or after `from`; false past the last one. Every "<" of
    // the file is passed here once, in order. Unless `dropBefore` is false, the bytes before `from` may go.
    // Filled in place: a tag built and then copied was read back before its bytes had been stored.
    bool ReadTag(std::size_t from, ByteTag& tag, bool dropBefore = true, Passed* before = nullptr)
    {
        if (dropBefore)
            bytes_.Drop(from);
        const std::size_t at = bytes_.FindTagStart(from, before);
        if (at == std::string_view::npos)
            return false;
        tag.at = at;
        std::size_t stop = 0;
        tag.end = bytes_.TagEnd(at + 1, stop, tag.holdsLineEnd);
        if (tag.end == std::string_view::npos || bytes_[tag.end] == '<')
            throw NotInOnePass();
        tag.named = !IsLineEnd(bytes_[stop]) && stop > at + 1;
        tag.name = tag.named ? NameInPlace(bytes_.View(at + 1, stop), bytes_.Readable(at + 1)) : NameInPlace();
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
        if (tag.named && tag.name == "/data")
            return true;
        const std::string_view text = bytes_.View(tag.at + 1, tag.end);
        return StartsBlindToCase(text, "/data") || StartsBlindToCase(text, "/ss:data");
    }

    ByteWindow bytes_;
    SheetCells cells_;
    ByteTag current_;
    std::size_t start_ = 0;
    LaterPart* later_ = nullptr;
    // A later part starts inside the worksheet a part before it found: any other is one too many.
    std::size_t worksheets_ = 0;
    std::size_t next_ = 0;
    bool joined_ = false;
    std::uint64_t readThrough_ = 0;
    int partsJoined_ = 0;
};

// Whether the bytes at `at` open a tag named Row (or ss:Row, in any case) whose name ends there.
bool OpensRowTag(std::string_view bytes, std::size_t at)
{
    std::string_view rest = bytes.substr(at);
    if (rest.size() < 5 || rest[0] != '<')
        return false;
    rest.remove_prefix(1);
    if (StartsBlindToCase(rest, "ss:"))
        rest.remove_prefix(3);
    return rest.size() > 3 && StartsBlindToCase(rest, "row") && (rest[3] == ' ' || rest[3] == '>');
}

// The first Row tag at or after `from`, looked for in the next bytes only: npos when there is none there.
std::size_t RowTagNear(const ByteSourceAt& sourceAt, std::uint64_t from)
{
    constexpr std::size_t kLookedAt = 256 * 1024;
    std::string bytes(kLookedAt, '\0');
    const ByteSource source = sourceAt(from);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t more = source(bytes.data() + got, bytes.size() - got);
        if (more == 0)
            break;
        got += more;
    }
    bytes.resize(got);
    for (std::size_t at = bytes.find('<'); at != std::string::npos; at = bytes.find('<', at + 1)) {
        if (OpensRowTag(bytes, at))
            return static_cast<std::size_t>(from) + at;
    }
    return std::string_view::npos;
}

ByteSource SourceOf(std::string_view bytes)
{
    return [bytes](char* into, std::size_t room) mutable {
        const std::size_t got = bytes.copy(into, room);
        bytes.remove_prefix(got);
        return got;
    };
}

} // namespace

std::optional<SheetReading> ReadXmlSheetBytes(Table& table, const ByteSource& source, std::uint64_t size,
                                              bool append)
{
    return ByteSheetReader(table, source, size, append).Read();
}

std::optional<SheetReading> ReadXmlSheetBytes(Table& table, std::string_view bytes, bool append)
{
    return ReadXmlSheetBytes(table, SourceOf(bytes), bytes.size(), append);
}

std::optional<SheetReading> ReadXmlSheetBytesInParts(Table& table, const ByteSourceAt& sourceAt, std::uint64_t size,
                                                     int parts, int* joined)
{
    // The later parts, each from the first Row tag past its share of the file.
    std::vector<std::unique_ptr<LaterPart>> later;
    for (int part = 1; part < parts; ++part) {
        const std::size_t at = RowTagNear(sourceAt, size * static_cast<std::uint64_t>(part) / parts);
        // A part at the very start could never be joined: the sheet's rows come after its Table tag.
        if (at == std::string_view::npos || at == 0 || (!later.empty() && at <= later.back()->at))
            continue;
        later.push_back(std::make_unique<LaterPart>());
        later.back()->at = at;
        later.back()->source = sourceAt(at);
    }
    // The last part first: a part waits for the one after it.
    for (std::size_t part = later.size(); part-- > 0;) {
        LaterPart* next = part + 1 < later.size() ? later[part + 1].get() : nullptr;
        later[part]->reader = std::make_unique<ByteSheetReader>(*later[part], size, next);
        later[part]->readThrough =
            std::async(std::launch::async, [reader = later[part]->reader.get()] { return reader->ReadPart(); });
    }
    const ByteSource source = sourceAt(0);
    ByteSheetReader reader(table, source, size, false, later.empty() ? nullptr : later.front().get());
    std::optional<SheetReading> reading = reader.Read();
    if (joined != nullptr)
        *joined = reader.PartsJoined();
    return reading;
}

std::optional<SheetReading> ReadXmlSheetBytesInParts(Table& table, std::string_view bytes, int parts, int* joined)
{
    const ByteSourceAt sourceAt = [bytes](std::uint64_t from) {
        return SourceOf(bytes.substr(std::min<std::uint64_t>(from, bytes.size())));
    };
    return ReadXmlSheetBytesInParts(table, sourceAt, bytes.size(), parts, joined);
}

int PartsToReadIn(std::uint64_t size)
{
    // Below this a part's thread costs more than it saves.
    constexpr std::uint64_t kSmallestPart = 4 << 20;
    const auto threads = static_cast<std::uint64_t>(std::max(1U, std::thread::hardware_concurrency()));
    return static_cast<int>(std::clamp<std::uint64_t>(size / kSmallestPart, 1, std::min<std::uint64_t>(threads, 8)));
}

} // namespace tabulari
