// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/bytesheet.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/storage/bytewindow.h"
#include "core/storage/sheetcells.h"
#include "core/storage/sheetsteps.h"
#include "core/storage/workbookmarks.h"
#include "core/storage/xmlparts.h"
#include "core/text/cp1251.h"
#include "core/text/text.h"

namespace tabulari {

namespace {

using Cut = TableReading::Cut;

inline bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The text with each line end (CR LF, CR or LF) a blank, as the line reader joins lines.
std::string WithBlanksForLineEnds(std::string_view text)
{
    std::string joined;
    joined.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool crlf = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
        at += crlf ? 1 : 0;
        joined += IsLineEnd(text[at]) ? ' ' : text[at];
    }
    return joined;
}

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
    static constexpr std::uint64_t Mask(std::size_t bytes)
    {
        return bytes >= 8 ? ~0ULL : (1ULL << (8 * bytes)) - 1;
    }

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

// One tag: from its "<" to the ">" that ends it, its name read up to the first blank, "/" or ">".
struct ByteTag {
    std::size_t at = 0;
    std::size_t end = 0;
    bool closesItself = false;
    bool holdsLineEnd = false;
    NameInPlace name;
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
        : bytes_(part.source, part.at, size),
          cells_(part.table, false, size + 1, size - std::min(size, part.at)), start_(part.at), later_(later),
          worksheets_(1)
    {
    }

    // How many later parts' rows were joined to this reading's.
    int PartsJoined() const { return partsJoined_; }

    std::optional<TableReading> Read()
    {
        try {
            return ReadWhole();
        } catch (const NotInOnePass&) {
            cells_.Abandon();
            return std::nullopt;
        }
    }

    // Reads a later part: its rows from its first Row tag on, then the rest of the file; false where one pass
    // cannot read it so.
    bool ReadPart()
    {
        try {
            ByteTag& tag = current_;
            if (!ReadTag(start_, tag) || tag.at != start_ || !(tag.name == "row"))
                return false;
            WorkbookSteps(*this, cells_).ReadFromRow(tag);
            if (!joined_)
                readThrough_ = bytes_.Read();
            return true;
        } catch (const NotInOnePass&) {
            return false;
        }
    }

    // The walk over the bytes that the steps of reading take.
    using Place = std::size_t;
    using Tag = ByteTag;

    const ByteTag* NextTag(std::size_t from) { return ReadTag(from, current_) ? &current_ : nullptr; }

    static std::size_t After(const ByteTag& tag) { return tag.end + 1; }

    // A tag's text; one that holds a line end is copied with blanks in its place, and stays till the next.
    std::string_view TagText(const ByteTag& tag)
    {
        const std::string_view text = bytes_.View(tag.at, tag.end + 1);
        if (!tag.holdsLineEnd)
            return text;
        lineless_ = WithBlanksForLineEnds(text);
        return lineless_;
    }

    // A later part's rows are numbered from its own first: a row placed by its index cannot be placed there.
    void RowBegins(const ByteTag& tag)
    {
        if (start_ > 0 && !AttributeOf(TagText(tag), "ss:Index").empty())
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
        if (marks_.InStyles() || !later.readThrough.get() ||
            !cells_.Join(later.reader->cells_, Moved(lastRow, 1)))
            return false;
        marks_.Join(later.reader->marks_);
        joined_ = true;
        readThrough_ = later.reader->readThrough_;
        partsJoined_ = 1 + later.reader->partsJoined_;
        return true;
    }

    std::optional<Text> DataText(const ByteTag& start, std::size_t& from)
    {
        if (start.closesItself)
            return Text();
        Passed passed;
        bool marked = false;
        std::optional<std::string_view> content = Content(start, from, passed, marked);
        if (!content)
            return std::nullopt;
        bool references = passed.reference;
        bool lineEnds = passed.lineEnd;
        // A text without markup was looked through as its end was searched for, mostly.
        if (marked || !passed.known)
            Look(*content, references, lineEnds);
        std::string lineless;
        if (lineEnds) {
            lineless = WithBlanksForLineEnds(*content);
            content = lineless;
        }
        std::size_t& replaced = cells_.Reading().replaced;
        if (!marked && !references)
            return FromUtf8Replacing(*content, replaced);
        return PlainText(*content, marked && DeclaresHtml(TagText(start)), replaced);
    }

    void SkipData(const ByteTag& start, std::size_t& from)
    {
        Passed passed;
        bool marked = false;
        if (!start.closesItself)
            Content(start, from, passed, marked);
    }

private:
    TableReading ReadWhole()
    {
        WorkbookSteps(*this, cells_).Read(0, 0);
        if (!joined_)
            readThrough_ = bytes_.Read();
        // The line reader counts a CR LF as one byte and adds one for a last line without a line end: its
        // budget is that of a file of between half the size and the size and one. A reading that comes out
        // the same with both ends of that range comes out the same with it; counting the CRs would take a
        // further look at every byte.
        const std::uint64_t read = readThrough_;
        if (!cells_.SameWithBudgetOf(read - read / 2) || !cells_.SameWithBudgetOf(read + 1))
            throw NotInOnePass();
        TableReading reading = cells_.Finish();
        marks_.Into(reading);
        return reading;
    }

    // Reads into `tag` the next start or end tag at or after `from`; false at the end of the file or where it
    // ends inside markup. Every "<" of the file but those in cells' text is passed here once, in order; the
    // bytes before `from` may go. Filled in place: a tag built and then copied was read back before its bytes
    // had been stored.
    bool ReadTag(std::size_t from, ByteTag& tag)
    {
        for (;;) {
            bytes_.Drop(from);
            const std::size_t at = bytes_.FindTagStart(from);
            if (!marks_.HasContent())
                NoteText(from, at);
            if (at == std::string_view::npos)
                return false;
            const Opening opening = OpeningAt(at);
            if (opening == Opening::StartTag || opening == Opening::EndTag) {
                const TagStop stop = bytes_.TagEnd(at + (opening == Opening::EndTag ? 2 : 1));
                if (stop.at == std::string_view::npos) {
                    marks_.Cut(Cut::InTag);
                    return false;
                }
                if (bytes_[stop.at] == '>') {
                    Fill(tag, at, stop);
                    return true;
                }
                Unread(at, false);
                from = at + 1;
            } else if (opening == Opening::None) {
                Unread(at, false);
                from = at + 1;
            } else if (opening == Opening::Partial) {
                // Too few bytes to tell only at the end of the file.
                marks_.Cut(Cut::InTag);
                return false;
            } else {
                const std::size_t end = opening == Opening::Declaration
                                            ? bytes_.FindDeclarationEnd(at + OpeningLength(opening))
                                            : bytes_.FindEnd(at + OpeningLength(opening), EndOf(opening));
                if (end == std::string_view::npos) {
                    Unread(at, true);
                    marks_.Cut(Cut::InTag);
                    return false;
                }
                if (opening == Opening::CData || opening == Opening::Declaration)
                    marks_.Content();
                from = end + 1;
            }
        }
    }

    // What the "<" at `at` opens: most often a tag, told by the byte after it.
    Opening OpeningAt(std::size_t at)
    {
        if (bytes_.Have(at + 3)) {
            const char next = bytes_[at + 1];
            if (BeginsName(next))
                return Opening::StartTag;
            if (next == '/' && BeginsName(bytes_[at + 2]))
                return Opening::EndTag;
        }
        // The longest opening, "<![CDATA[", and the byte after it.
        const bool toTheEnd = !bytes_.Have(at + 10);
        std::string_view after = bytes_.View(at + 1, std::min<std::uint64_t>(bytes_.Read(), at + 10));
        // The line end that ends the file ends its last line, which the line reader reads without it.
        if (toTheEnd && !after.empty() && IsLineEnd(after.back()))
            after.remove_suffix(after.ends_with("\r\n") ? 2 : 1);
        return OpeningOf(after);
    }

    void Fill(ByteTag& tag, std::size_t at, const TagStop& stop)
    {
        tag.at = at;
        tag.end = stop.at;
        tag.holdsLineEnd = stop.lineEnd;
        tag.closesItself = bytes_[stop.at - 1] == '/';
        const std::size_t nameStop = stop.nameStop != std::string_view::npos
                                         ? std::min(stop.nameStop, stop.at)
                                         : bytes_.NameEnd(at + (bytes_[at + 1] == '/' ? 2 : 1), stop.at);
        tag.name = NameInPlace(bytes_.View(at + 1, nameStop), bytes_.Readable(at + 1));
        marks_.Tag(tag.name, tag.closesItself);
        if (tag.name == "worksheet" && ++worksheets_ > 1)
            throw NotInOnePass();
    }

    // Only text before the first markup that is content can make a file without it something.
    void NoteText(std::size_t from, std::size_t to)
    {
        const std::string_view text = bytes_.View(from, std::min<std::uint64_t>(to, bytes_.Read()));
        if (std::any_of(text.begin(), text.end(), [](char c) { return !IsXmlBlank(c); }))
            marks_.Content();
    }

    void Unread(std::size_t at, bool whole)
    {
        if (marks_.HasUnread()) {
            marks_.Unread({});
            return;
        }
        bytes_.Have(at + 2 * kShownMarkup);
        const std::uint64_t end = std::min<std::uint64_t>(bytes_.Read(), at + 2 * kShownMarkup);
        marks_.Unread(ShownMarkup(bytes_.View(at, end), whole));
    }

    // The end of the Data closing tag at `at`: mostly "</Data>" itself.
    TagStop ClosingEnd(std::size_t at)
    {
        if (bytes_.Have(at + 7) && bytes_[at + 6] == '>') {
            TagStop stop;
            stop.at = at + 6;
            return stop;
        }
        return bytes_.TagEnd(at + 2);
    }

    // Whether the "<" at `at` begins a Data element's closing tag.
    bool ClosesDataAt(std::size_t at)
    {
        bytes_.Have(at + 10);
        return ClosesData(bytes_.View(at, std::min<std::uint64_t>(bytes_.Read(), at + 10)));
    }

    // A Data element's content up to its closing tag, `from` past the element; `passed` tells what the search
    // for the first "<" in it went past, `marked` whether it holds other "<". Nothing where the file ends
    // inside the element, and `from` past the end. Nothing from the start tag on goes until the content
    // has been read.
    std::optional<std::string_view> Content(const ByteTag& start, std::size_t& from, Passed& passed,
                                            bool& marked)
    {
        const std::size_t contentAt = start.end + 1;
        std::size_t at = bytes_.FindTagStart(contentAt, &passed);
        for (; at != std::string_view::npos && !ClosesDataAt(at); at = bytes_.FindTagStart(at + 1))
            marked = true;
        const TagStop stop = at == std::string_view::npos ? TagStop() : ClosingEnd(at);
        if (stop.at == std::string_view::npos) {
            marks_.Cut(at == std::string_view::npos ? Cut::InCell : Cut::InTag);
            from = bytes_.Read();
            return std::nullopt;
        }
        if (bytes_[stop.at] == '>') {
            from = stop.at + 1;
        } else {
            Unread(at, false);
            from = at + 1;
        }
        return bytes_.View(contentAt, at);
    }

    // Whether a cell's text holds references or line ends. A short text is looked at once; a long one is
    // searched by memchr for each byte wanted.
    static void Look(std::string_view content, bool& references, bool& lineEnds)
    {
        constexpr std::size_t kShort = 256;
        if (content.size() > kShort) {
            lineEnds =
                content.find('\n') != std::string_view::npos || content.find('\r') != std::string_view::npos;
            references = content.find('&') != std::string_view::npos;
            return;
        }
        for (const char c : content) {
            lineEnds = lineEnds || IsLineEnd(c);
            references = references || c == '&';
        }
    }

    ByteWindow bytes_;
    SheetCells cells_;
    WorkbookMarks marks_;
    ByteTag current_;
    std::string lineless_;
    std::size_t start_ = 0;
    LaterPart* later_ = nullptr;
    // A later part starts inside the worksheet a part before it found: any other is one too many.
    std::size_t worksheets_ = 0;
    bool joined_ = false;
    std::uint64_t readThrough_ = 0;
    int partsJoined_ = 0;
};

// Below this a part's thread costs more than it saves.
constexpr std::uint64_t kSmallestPart = 4 << 20;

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
std::size_t RowTagNear(const ByteSourceAt& sourceAt, std::uint64_t from, std::uint64_t size)
{
    constexpr std::size_t kLookedAt = 256 * 1024;
    std::string bytes(
        static_cast<std::size_t>(std::min<std::uint64_t>(kLookedAt, size - std::min(size, from))), '\0');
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

std::optional<TableReading> ReadXmlSheetBytes(Table& table, const ByteSource& source, std::uint64_t size,
                                              bool append)
{
    return ByteSheetReader(table, source, size, append).Read();
}

std::optional<TableReading> ReadXmlSheetBytes(Table& table, std::string_view bytes, bool append)
{
    return ReadXmlSheetBytes(table, SourceOf(bytes), bytes.size(), append);
}

std::optional<TableReading> ReadXmlSheetBytesInParts(Table& table, const ByteSourceAt& sourceAt,
                                                     std::uint64_t size, int parts, int* joined)
{
    // The later parts, each from the first Row tag past its share of the file.
    std::vector<std::unique_ptr<LaterPart>> later;
    for (int part = 1; part < parts; ++part) {
        const std::size_t at = RowTagNear(sourceAt, size * static_cast<std::uint64_t>(part) / parts, size);
        // A part at the very start could never be joined: the sheet's rows come after its Table tag.
        if (at == std::string_view::npos || at == 0 || (!later.empty() && at <= later.back()->at))
            continue;
        later.push_back(std::make_unique<LaterPart>());
        later.back()->at = at;
        later.back()->source = sourceAt(at);
    }
    // The last part first: a part waits for the one after it. A small part is read only when the part
    // before it comes to it, on that part's thread.
    for (std::size_t part = later.size(); part-- > 0;) {
        LaterPart* next = part + 1 < later.size() ? later[part + 1].get() : nullptr;
        const std::uint64_t end = next != nullptr ? next->at : size;
        const auto launch =
            end - later[part]->at < kSmallestPart ? std::launch::deferred : std::launch::async;
        later[part]->reader = std::make_unique<ByteSheetReader>(*later[part], size, next);
        later[part]->readThrough =
            std::async(launch, [reader = later[part]->reader.get()] { return reader->ReadPart(); });
    }
    const ByteSource source = sourceAt(0);
    ByteSheetReader reader(table, source, size, false, later.empty() ? nullptr : later.front().get());
    std::optional<TableReading> reading = reader.Read();
    if (joined != nullptr)
        *joined = reader.PartsJoined();
    return reading;
}

std::optional<TableReading> ReadXmlSheetBytesInParts(Table& table, std::string_view bytes, int parts,
                                                     int* joined)
{
    const ByteSourceAt sourceAt = [bytes](std::uint64_t from) {
        return SourceOf(bytes.substr(std::min<std::uint64_t>(from, bytes.size())));
    };
    return ReadXmlSheetBytesInParts(table, sourceAt, bytes.size(), parts, joined);
}

int PartsToReadIn(std::uint64_t size)
{
    const auto threads = static_cast<std::uint64_t>(std::max(1U, std::thread::hardware_concurrency()));
    return static_cast<int>(
        std::clamp<std::uint64_t>(size / kSmallestPart, 1, std::min<std::uint64_t>(threads, 8)));
}

} // namespace tabulari
