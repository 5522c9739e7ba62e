// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/bytesheet.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/storage/linebytes.h"
#include "core/storage/sheetcells.h"
#include "core/storage/workbookparser.h"

namespace tabulari {

namespace {

constexpr std::size_t kBlockBytes = 1 << 16;

// The rest of a file whose reading ended at an error is looked through for zero bytes: the lines of the file
// leave out what follows one, and the one pass then leaves the file to the line reader.
void NoteZeroBytesToTheEnd(WorkbookParser& parser, const ByteSource& source, std::string& block,
                           std::string_view unfed)
{
    if (parser.Joined())
        return;
    parser.NoteZeroBytes(unfed);
    while (!parser.SawZeroByte()) {
        const std::size_t got = source(block.data(), block.size());
        parser.NoteZeroBytes(std::string_view(block.data(), got), got == 0);
        if (got == 0)
            return;
    }
}

// Feeds the parser the source's bytes to their end, or till the reading ends first. The line end that ends
// a file is not given: the lines of a file, from which the line reader reads, leave it out, and XML gives
// a file cut in a tag ("<" at its end) another error than one with a blank after the "<". The bytes of the
// lines themselves (`fromLines`) are given whole.
void FeedAll(WorkbookParser& parser, const ByteSource& source, bool fromLines = false)
{
    std::string block(kBlockBytes + 2, '\0');
    // The last two bytes given are held back till the next block, or the end.
    std::size_t held = 0;
    for (;;) {
        const std::size_t got = source(block.data() + held, kBlockBytes);
        if (got == 0)
            break;
        const std::size_t size = held + got;
        held = std::min<std::size_t>(2, size);
        if (!parser.Feed(std::string_view(block.data(), size - held), false))
            return NoteZeroBytesToTheEnd(parser, source, block,
                                         std::string_view(block.data() + size - held, held));
        std::memmove(block.data(), block.data() + size - held, held);
    }
    std::string_view rest(block.data(), held);
    const bool sixteenBits = parser.SixteenBits() || fromLines;
    if (!sixteenBits && rest.ends_with("\r\n"))
        rest.remove_suffix(2);
    else if (!sixteenBits && (rest.ends_with('\n') || rest.ends_with('\r')))
        rest.remove_suffix(1);
    if (parser.Feed(rest, false))
        parser.Feed({}, true);
}

// What one pass cannot read as the line reader reads it: a prefix used unbound (read again with names as
// written), zero bytes (which the lines leave out), UTF-16 (whose lines are loaded in UTF-8), markup that
// is no XML in a file with CRs (the lines hold none) and several worksheets (which the line reader offers
// to choose from).
bool ReadAsTheLinesWould(const WorkbookParser& parser)
{
    return !parser.UnboundPrefix() && !parser.SawZeroByte() && !parser.SixteenBits() &&
           !parser.ErrorBesideCarriageReturn() && parser.Worksheets() <= 1;
}

// The line reader counts a CR LF as one byte and adds one for a last line without a line end: its budget is
// that of a file of between half the size and the size and one. A reading that comes out the same with both
// ends of that range comes out the same with it.
bool SameBudgetAsTheLines(const SheetCells& cells, std::uint64_t read)
{
    return cells.SameWithBudgetOf(read - read / 2) && cells.SameWithBudgetOf(read + 1);
}

// `fromLines`: the bytes read were the lines', whose budget is the line reader's own.
std::optional<TableReading> Finished(SheetCells& cells, const WorkbookParser& parser, bool fromLines = false)
{
    cells.PutJoinedRowsInPlace();
    if (!ReadAsTheLinesWould(parser) || (!fromLines && !SameBudgetAsTheLines(cells, parser.EndOffset()))) {
        cells.Abandon();
        return std::nullopt;
    }
    TableReading reading = cells.Finish();
    parser.Into(reading);
    return reading;
}

// Progress and a stop carried across the parts' threads: the bytes every part has taken are told from the
// thread that began the reading only, and a stop told there ends every part's bytes.
class SharedProgress
{
public:
    SharedProgress(const WorkProgress& progress, std::uint64_t whole)
        : progress_(progress), whole_(whole), caller_(std::this_thread::get_id())
    {
    }

    ByteSourceAt Counting(const ByteSourceAt& sourceAt)
    {
        return [this, &sourceAt](std::uint64_t from) -> ByteSource {
            return [this, source = sourceAt(from)](char* into, std::size_t room) -> std::size_t {
                if (!Tell())
                    return 0;
                const std::size_t got = source(into, room);
                given_ += got;
                return got;
            };
        };
    }

    // Tells the bytes taken so far, when on the reading's own thread; false once the reading is stopped.
    bool Tell()
    {
        if (progress_ && !stopped_ && std::this_thread::get_id() == caller_) {
            const std::uint64_t given = std::min<std::uint64_t>(given_, whole_);
            stopped_ = !progress_(static_cast<std::int64_t>(given), static_cast<std::int64_t>(whole_));
        }
        return !stopped_;
    }
    bool Stopped() const { return stopped_; }

private:
    const WorkProgress& progress_;
    std::uint64_t whole_;
    std::thread::id caller_;
    std::atomic<std::uint64_t> given_ = 0;
    std::atomic<bool> stopped_ = false;
};

// The outcome of a later part, the progress told while it is awaited.
bool ReadThrough(std::future<bool>& readThrough, SharedProgress* progress)
{
    using namespace std::chrono_literals;
    while (progress != nullptr && readThrough.wait_for(20ms) == std::future_status::timeout)
        progress->Tell();
    return readThrough.get();
}

// A later part of the file, from a Row tag on, read on a thread of its own as if its first row were the
// sheet's first: the reading before it joins the part's rows on when it comes to that tag between rows.
struct LaterPart {
    // Room is made for the rows of its own bytes, up to `end`: those of the parts after it are moved
    // elsewhere.
    LaterPart(std::uint64_t from, std::uint64_t end, std::uint64_t size)
        : at(from), cells(table, false, size + 1, end - from)
    {
    }
    std::uint64_t at;
    Table table;
    SheetCells cells;
    std::unique_ptr<WorkbookParser> parser;
    int joined = 0;
    // Whether the part was read as the whole file reads it.
    std::future<bool> readThrough;
};

// Sets `parser`, reading a part or the file's start, to join `next` on where it comes to it.
void JoinAt(WorkbookParser& parser, SheetCells& cells, int& joined, LaterPart* next, const SheetHead& head,
            SharedProgress* progress)
{
    if (next == nullptr)
        return;
    parser.SetLater(next->at, head, [&parser, &cells, &joined, next, progress](long long lastRow) {
        // Where the part met markup that is no XML, what the parser says of it may depend on where the
        // part began: the reading goes on here instead.
        if (!ReadThrough(next->readThrough, progress) || next->parser->StoppedEarly() ||
            !cells.Join(next->cells, Moved(lastRow, 1)))
            return false;
        parser.JoinMarks(*next->parser);
        joined = 1 + next->joined;
        return true;
    });
}

// Whether the bytes at `at` open a tag named `name` whose name ends there.
bool OpensTag(std::string_view bytes, std::size_t at, std::string_view name)
{
    const std::size_t end = at + 1 + name.size();
    if (end >= bytes.size() || bytes[at] != '<' || bytes.compare(at + 1, name.size(), name) != 0)
        return false;
    const char after = bytes[end];
    return after == ' ' || after == '>' || after == '/' || after == '\t' || after == '\r' || after == '\n';
}

// The first bytes of the file, at most `size`.
std::string FirstBytes(const ByteSource& source, std::size_t size)
{
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t more = source(bytes.data() + got, bytes.size() - got);
        if (more == 0)
            break;
        got += more;
    }
    bytes.resize(got);
    return bytes;
}

constexpr std::size_t kLookedAt = 256 * 1024;

// The first Row tag at or after `from`, looked for in the next bytes only: npos when there is none there.
std::uint64_t RowTagNear(const ByteSourceAt& sourceAt, std::uint64_t from, std::uint64_t size,
                         std::string_view row)
{
    const std::string bytes =
        FirstBytes(sourceAt(from), static_cast<std::size_t>(std::min<std::uint64_t>(kLookedAt, size - from)));
    for (std::size_t at = bytes.find('<'); at != std::string::npos; at = bytes.find('<', at + 1)) {
        if (OpensTag(bytes, at, row))
            return from + at;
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

// Below this a part's thread costs more than it saves.
constexpr std::uint64_t kSmallestPart = 4 << 20;

} // namespace

std::optional<TableReading> ReadXmlSheetBytes(Table& table, const ByteSource& source, std::uint64_t size,
                                              bool append)
{
    SheetCells cells(table, append, size + 1, size);
    WorkbookParser parser(&cells, 0);
    FeedAll(parser, source);
    return Finished(cells, parser);
}

std::optional<TableReading> ReadXmlSheetBytes(Table& table, std::string_view bytes, bool append)
{
    return ReadXmlSheetBytes(table, SourceOf(bytes), bytes.size(), append);
}

namespace {

// How a reading in parts reads: bytes of a file, or of its lines (ReadXmlSheetLineByLine's reading), those
// only where they can be read in parts at all, with progress and a stop.
struct PartsReading {
    bool fromLines = false;
    SharedProgress* progress = nullptr;
    // Whether the names are bound by the reader rather than by the parser (WorkbookParser's bindHere).
    bool bindHere = true;
};

std::optional<TableReading> ReadInParts(Table& table, const ByteSourceAt& sourceAt, std::uint64_t size,
                                        int parts, int* joined, const PartsReading& how)
{
    if (joined != nullptr)
        *joined = 0;
    const SheetHead head =
        parts > 1 ? HeadOf(FirstBytes(sourceAt(0),
                                      static_cast<std::size_t>(std::min<std::uint64_t>(kLookedAt, size))))
                  : SheetHead();
    if (how.fromLines && !head.found)
        return std::nullopt;
    // The later parts, each from the first Row tag past its share of the file.
    std::vector<std::uint64_t> starts;
    for (int part = 1; head.found && part < parts; ++part) {
        const std::uint64_t at =
            RowTagNear(sourceAt, size * static_cast<std::uint64_t>(part) / parts, size, head.row);
        if (at == std::string_view::npos || at == 0 || (!starts.empty() && at <= starts.back()))
            continue;
        starts.push_back(at);
    }
    std::vector<std::unique_ptr<LaterPart>> later;
    for (std::size_t index = 0; index < starts.size(); ++index) {
        const std::uint64_t end = index + 1 < starts.size() ? starts[index + 1] : size;
        later.push_back(std::make_unique<LaterPart>(starts[index], end, size));
    }
    if (how.fromLines && later.empty())
        return std::nullopt;
    // The last part first: a part waits for the one after it. A small part is read only when the part
    // before it comes to it, on that part's thread.
    for (std::size_t index = later.size(); index-- > 0;) {
        LaterPart& part = *later[index];
        LaterPart* next = index + 1 < later.size() ? later[index + 1].get() : nullptr;
        const std::uint64_t end = next != nullptr ? next->at : size;
        const auto launch = end - part.at < kSmallestPart ? std::launch::deferred : std::launch::async;
        part.parser = std::make_unique<WorkbookParser>(&part.cells, 0, true, how.bindHere);
        JoinAt(*part.parser, part.cells, part.joined, next, head, how.progress);
        part.readThrough = std::async(launch, [&part, &sourceAt, &head, &how] {
            part.parser->StartPart(head, part.at);
            FeedAll(*part.parser, sourceAt(part.at), how.fromLines);
            return !part.parser->PartFailed() && !part.parser->BindingLeft();
        });
    }
    // Names are bound here only where the file can be read again from its start: in parts.
    const bool bindHere = how.bindHere && !later.empty();
    // Room for the rows of its own bytes only, as a later part makes: the later parts' rows are moved in
    // at the end, and room made for them here too would hold every row twice meanwhile.
    SheetCells cells(table, false, size + 1, later.empty() ? size : later.front()->at);
    // The editor reads its lines and goes on with the table; a dump ends with it.
    if (how.fromLines)
        cells.GiveBackPartsMemory();
    WorkbookParser parser(&cells, 0, true, bindHere);
    int partsJoined = 0;
    JoinAt(parser, cells, partsJoined, later.empty() ? nullptr : later.front().get(), head, how.progress);
    FeedAll(parser, sourceAt(0), how.fromLines);
    if (how.progress != nullptr && how.progress->Stopped()) {
        cells.Abandon();
        TableReading stopped;
        stopped.stopped = true;
        return stopped;
    }
    if (parser.BindingLeft()) {
        cells.Abandon();
        later.clear();
        PartsReading again = how;
        again.bindHere = false;
        return ReadInParts(table, sourceAt, size, parts, joined, again);
    }
    if (joined != nullptr)
        *joined = partsJoined;
    return Finished(cells, parser, how.fromLines);
}

} // namespace

std::optional<TableReading> ReadXmlSheetBytesInParts(Table& table, const ByteSourceAt& sourceAt,
                                                     std::uint64_t size, int parts, int* joined)
{
    return ReadInParts(table, sourceAt, size, parts, joined, {});
}

std::optional<TableReading> ReadXmlSheetLinesInParts(Table& table, const PackedLines& lines, int parts,
                                                     const WorkProgress& progress, int* joined)
{
    if (joined != nullptr)
        *joined = 0;
    SharedProgress shared(progress, lines.ByteCount());
    const ByteSourceAt fromLines = LinesAsBytesAt(lines);
    const ByteSourceAt sourceAt = shared.Counting(fromLines);
    return ReadInParts(table, sourceAt, LinesByteSize(lines), parts, joined, {true, &shared});
}

std::optional<TableReading> ReadXmlSheetBytesInParts(Table& table, std::string_view bytes, int parts,
                                                     int* joined)
{
    const ByteSourceAt sourceAt = [bytes](std::uint64_t from) {
        return SourceOf(bytes.substr(std::min<std::uint64_t>(from, bytes.size())));
    };
    return ReadXmlSheetBytesInParts(table, sourceAt, bytes.size(), parts, joined);
}

// Since the joined rows are moved once, at the end, twelve parts read a large file sooner than eight.
int PartsToReadIn(std::uint64_t size)
{
    constexpr std::uint64_t kMostParts = 12;
    const auto threads = static_cast<std::uint64_t>(std::max(1U, std::thread::hardware_concurrency()));
    return static_cast<int>(
        std::clamp<std::uint64_t>(size / kSmallestPart, 1, std::min(threads, kMostParts)));
}

} // namespace tabulari
