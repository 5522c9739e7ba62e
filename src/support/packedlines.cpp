/*
 * Keeps lines in memory as blocks of length-prefixed text, packed with LZ4 unless packing is off.
 * New lines gather in open_, which is sealed into blocks_ once it reaches 64 KB. While LinePacker
 * or LineSplitter fills the lines, PackingAside can pack sealed blocks on a worker thread; their
 * bytes reach blocks_ only in Finish, so reading has to wait for it. LineWindow then reads lines
 * by number, unpacking a block when one of its lines is asked for and holding it until it is
 * released.
 */
#include "support/packedlines.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <lz4.h>

namespace tabulari {

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kPieceBytes = 1024 * 1024;

// Seven bits to a byte, lowest first, the top bit set while more follow: 300 becomes AC 02, which
// ReadLength turns back into 44 + 2 * 128.
void PutVarint(std::string& out, std::size_t value)
{
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

// The raw bytes as LZ4 pieces of up to kPieceBytes, each after its packed size.
std::string PackBytes(std::string_view raw)
{
    // Each thread packs into its own room, kept from block to block.
    thread_local std::string piece;
    // Room for the worst case of the first piece; later pieces are no longer than that, so they
    // fit too.
    piece.resize(
        static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(std::min(raw.size(), kPieceBytes)))));
    std::string packed;
    for (std::size_t at = 0; at < raw.size(); at += kPieceBytes) {
        const int rawSize = static_cast<int>(std::min(kPieceBytes, raw.size() - at));
        const int size =
            LZ4_compress_default(raw.data() + at, piece.data(), rawSize, static_cast<int>(piece.size()));
        const auto packedSize = static_cast<std::uint32_t>(std::max(size, 0));
        // Most blocks are one piece: their room is made once, to size.
        if (at == 0)
            packed.reserve(sizeof packedSize + packedSize);
        // The size goes in as the machine's own four bytes; UnpackBlock copies them back the same
        // way.
        packed.append(reinterpret_cast<const char*>(&packedSize), sizeof packedSize);
        packed.append(piece.data(), packedSize);
    }
    if (raw.size() > kPieceBytes)
        packed.shrink_to_fit();
    return packed;
}

} // namespace

PackedLines::PackedLines(const TextList& lines)
{
    for (const Text& line : lines)
        Add(line);
}

// aside_ is not copied: the worker's results go to the original alone. Copy only after Finish, as
// blocks still being packed have no bytes yet.
PackedLines::PackedLines(const PackedLines& other)
    : blocks_(other.blocks_), open_(other.open_), openFirstLine_(other.openFirstLine_),
      lineCount_(other.lineCount_), byteCount_(other.byteCount_), packing_(other.packing_)
{
}

PackedLines& PackedLines::operator=(const PackedLines& other)
{
    // The copy is made before anything here changes, so running out of memory leaves the old lines
    // in place.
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

// aside_ stays where it is. LinePacker counts on that: it attaches its PackingAside first and then
// calls clear(), which swaps.
void PackedLines::swap(PackedLines& other) noexcept
{
    blocks_.swap(other.blocks_);
    open_.swap(other.open_);
    std::swap(openFirstLine_, other.openFirstLine_);
    std::swap(lineCount_, other.lineCount_);
    std::swap(byteCount_, other.byteCount_);
    std::swap(packing_, other.packing_);
}

void PackedLines::Add(std::string_view line)
{
    ++lineCount_;
    byteCount_ += line.size() + 1;
    if (line.size() >= kBlockBytes) {
        // A long line (a workbook saved as one line) is a block of its own, packed from where it lies.
        if (!open_.empty())
            SealOpen();
        Seal(line, true, lineCount_ - 1);
        openFirstLine_ = lineCount_;
        return;
    }
    PutVarint(open_, line.size());
    open_.append(line);
    if (open_.size() >= kBlockBytes)
        SealOpen();
}

void PackedLines::SealOpen()
{
    Seal(open_, false, openFirstLine_, &open_);
    // A block's worth of room for the next lines, not more. (Assigning an empty string would keep the room.)
    if (open_.capacity() > 2 * kBlockBytes)
        std::string().swap(open_);
    // Seal may have moved the text away to the worker; clearing puts open_ back into a known,
    // empty state.
    open_.clear();
    // Below the size that malloc maps afresh each time: a block is made for every 64 KB of a table file.
    open_.reserve(kBlockBytes + kBlockBytes / 2);
    openFirstLine_ = lineCount_;
}

void PackedLines::Seal(std::string_view raw, bool oneLine, std::size_t firstLine, std::string* owned)
{
    Block block;
    // Read the size before Take: after a successful Take the text has been moved out and `raw` no
    // longer views it.
    block.rawSize = raw.size();
    block.firstLine = firstLine;
    block.oneLine = oneLine;
    if (!packing_) {
        block.raw = true;
        // When Take accepts the text, bytes stays empty until PackingAside::Finish fills it in.
        // When Take refuses, the text has not been moved and is packed here. The number passed is
        // the place this block gets from the push_back below.
        block.bytes.assign(raw.data(), raw.size());
    } else if (!owned || !aside_ || !aside_->Take(*owned, blocks_.size())) {
        // A long line is packed here and now rather than copied to be packed aside.
        block.bytes = PackBytes(raw);
    }
    blocks_.push_back(std::move(block));
}

// An index equal to the number of sealed blocks means the open block, as in BlockOfLine and
// EndOfBlock.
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
    raw.resize(block.rawSize);
    std::size_t from = 0;
    for (std::size_t at = 0; at < raw.size(); at += kPieceBytes) {
        std::uint32_t packedSize = 0;
        if (from + sizeof packedSize <= block.bytes.size())
            std::memcpy(&packedSize, block.bytes.data() + from, sizeof packedSize);
        from += sizeof packedSize;
        const int rawSize = static_cast<int>(std::min(kPieceBytes, raw.size() - at));
        const int got = from + packedSize <= block.bytes.size()
                            ? LZ4_decompress_safe(block.bytes.data() + from, raw.data() + at,
                                                  static_cast<int>(packedSize), rawSize)
                            : -1;
        // Only memory going bad could do this; carrying on would read some other text as the table.
        if (got != rawSize)
            throw std::runtime_error("packed lines damaged");
        from += packedSize;
    }
}

// Leaves `at` on the first byte after the length. Stops at the end of `raw` or after 64 bits of
// shift, even if the last byte read says more follow.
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

std::size_t PackedLines::BlockOfLine(std::size_t line) const
{
    if (line >= openFirstLine_)
        return blocks_.size();
    const auto after =
        std::upper_bound(blocks_.begin(), blocks_.end(), line,
                         [](std::size_t wanted, const Block& b) { return wanted < b.firstLine; });
    return static_cast<std::size_t>(after - blocks_.begin()) - 1;
}

// One past the block's last line: where the next block starts, or for the open block the line
// count.
std::size_t PackedLines::EndOfBlock(std::size_t index) const
{
    return index + 1 < blocks_.size()    ? blocks_[index + 1].firstLine
           : index + 1 == blocks_.size() ? openFirstLine_
                                         : lineCount_;
}

PackingAside::PackingAside(PackedLines& lines) : lines_(lines)
{
    lines_.aside_ = this;
}

// Hands the text to the worker, which starts with the first block, so a text that never fills one
// costs no thread. False means the text is untouched and the caller has to pack it; once starting
// a thread has failed, it is not tried again.
bool PackingAside::Take(std::string& raw, std::size_t block)
{
    if (noThread_)
        return false;
    if (!worker_.joinable()) {
        try {
            worker_ = std::thread([this] { Work(); });
        } catch (const std::system_error&) {
            noThread_ = true;
            return false;
        }
    }
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(raw), block});
    }
    ready_.notify_one();
    return true;
}

void PackingAside::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        ready_.wait(lock, [this] { return !jobs_.empty() || done_; });
        // The wait also ends when done_ is set, but jobs still queued are packed before the thread
        // returns.
        if (jobs_.empty())
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Packing runs unlocked so that Take can queue more blocks meanwhile; jobs_ and packed_
        // are touched only under the lock.
        lock.unlock();
        std::string packed = PackBytes(job.raw);
        job.raw = std::string();
        lock.lock();
        // Results wait here rather than going into blocks_, which the adding thread may be growing
        // and moving at this moment.
        packed_.emplace_back(job.block, std::move(packed));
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
        // After the join no other thread uses packed_ or blocks_, so the results are put in place
        // without the lock.
        worker_.join();
    }
    for (auto& [block, packed] : packed_)
        lines_.blocks_[block].bytes = std::move(packed);
    packed_.clear();
    lines_.aside_ = nullptr;
}

TextList PackedLines::Unpacked() const
{
    TextList lines;
    lines.reserve(lineCount_);
    ForEach([&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// The lines are views into raw when the block was packed, otherwise into the PackedLines itself.
struct LineWindow::Unpacked {
    std::string raw;
    std::size_t firstLine = 0;
    std::vector<std::string_view> lines;
};

// One slot for each sealed block and one for the open block. The slots are counted once and views
// may point into the lines, so the PackedLines must not change while the window is in use.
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
    // The first comparison also keeps the unsigned subtraction from wrapping round for an earlier
    // line.
    if (last && line >= last->firstLine && line - last->firstLine < last->lines.size())
        return *last;
    const std::size_t index = lines_.BlockOfLine(line);
    std::unique_ptr<Unpacked>& block = blocks_[index];
    if (!block) {
        block = std::make_unique<Unpacked>();
        // The open block and blocks kept raw are read where they lie.
        const bool packed = index < lines_.blocks_.size() && !lines_.blocks_[index].raw;
        if (packed)
            lines_.UnpackBlock(index, block->raw);
        block->firstLine =
            index == lines_.blocks_.size() ? lines_.openFirstLine_ : lines_.blocks_[index].firstLine;
        const std::string_view raw = packed ? std::string_view(block->raw)
                                     : index == lines_.blocks_.size()
                                         ? std::string_view(lines_.open_)
                                         : std::string_view(lines_.blocks_[index].bytes);
        if (index < lines_.blocks_.size() && lines_.blocks_[index].oneLine) {
            block->lines.push_back(raw);
        } else {
            for (std::size_t at = 0; at < raw.size();) {
                const std::size_t length = PackedLines::ReadLength(raw, at);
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
    // A forward search drops each block it leaves behind, but keeps the one holding `start` and
    // those before it, since the caller may go back there.
    if (last_ > left && left > lines_.BlockOfLine(start))
        blocks_[left].reset();
    return text;
}

LinePacker::LinePacker(PackedLines& lines) : lines_(lines), aside_(lines)
{
    lines_.clear();
}

LinePacker::~LinePacker()
{
    // The last line has to be added before Finish, which detaches the worker and fills in the
    // packed blocks.
    Flush();
    aside_.Finish();
}

// The caller fills the returned text; it is added at the next call or on destruction. The same
// string is used again, so a reference from an earlier call then shows the new line.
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
    // Text from a zero byte to the end of this block is ignored.
    std::string_view text = block.substr(0, block.find('\0'));
    // A "\r\n" may be split between two blocks: "a\r" followed by "\nb" must give "a" and "b",
    // with no empty line between.
    if (afterCr_ && !text.empty() && text.front() == '\n')
        text.remove_prefix(1);
    if (!text.empty())
        afterCr_ = false;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            // The line may go on in the next block, so it waits in partial_ until its end or
            // Finish comes.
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
    // A last line without a line end still counts; text that ends with one gets no extra empty
    // line.
    if (!partial_.empty())
        lines_.Add(partial_);
    partial_.clear();
    afterCr_ = false;
    aside_.Finish();
}

} // namespace tabulari
