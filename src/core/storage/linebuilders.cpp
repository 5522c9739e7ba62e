// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/linebuilders.h"

#include <algorithm>
#include <cstring>

namespace tabulari {

namespace {

// Where the next CR and the next LF lie, each found by memchr and kept until it is passed: find_first_of
// of the two would look both up once for every byte of a line.
class LineEnds
{
public:
    explicit LineEnds(std::string_view text) : text_(text), cr_(Find('\r', 0)), lf_(Find('\n', 0)) {}
    // The first line end at or after `from`, or npos.
    std::size_t Next(std::size_t from)
    {
        if (cr_ < from)
            cr_ = Find('\r', from);
        if (lf_ < from)
            lf_ = Find('\n', from);
        return std::min(cr_, lf_);
    }

private:
    std::size_t Find(char c, std::size_t from) const
    {
        if (from >= text_.size())
            return std::string_view::npos;
        const void* at = std::memchr(text_.data() + from, c, text_.size() - from);
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text_.data())
                  : std::string_view::npos;
    }

    std::string_view text_;
    std::size_t cr_;
    std::size_t lf_;
};

// Cuts a file block into lines as SplitLines would: `endLine` gets the rest of each line the block ends,
// `keep` the part of a line it leaves unended. `afterCr` carries a CR that ended the block before, so
// that a CR LF cut by the boundary ends one line. The zero bytes of the block, whose first ends its text,
// are added to `zeroBytes`.
template <typename EndLine, typename Keep>
void CutBlock(std::string_view block, bool& afterCr, std::size_t& zeroBytes, EndLine endLine, Keep keep)
{
    const std::size_t zero = block.find('\0');
    std::string_view text = block.substr(0, zero);
    if (zero != std::string_view::npos)
        zeroBytes += static_cast<std::size_t>(std::count(block.begin() + zero, block.end(), '\0'));
    if (afterCr && !text.empty() && text.front() == '\n')
        text.remove_prefix(1);
    if (!text.empty())
        afterCr = false;
    LineEnds ends(text);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = ends.Next(start);
        if (end == std::string_view::npos) {
            keep(text.substr(start));
            return;
        }
        endLine(text.substr(start, end - start));
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        afterCr = text[end] == '\r' && end + 1 == text.size();
        start = end + (crLf ? 2 : 1);
    }
}

} // namespace

LinePacker::LinePacker(PackedLines& lines, LineSink* sink) : lines_(lines), aside_(lines, sink)
{
    lines_.clear();
}

LinePacker::~LinePacker()
{
    Flush();
    aside_.Finish();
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
    std::size_t zeroBytes = 0;
    CutBlock(
        block, afterCr_, zeroBytes, [this](std::string_view line) { EndLineWith(line); },
        [this](std::string_view part) { Keep(part); });
    lines_.SkipZeroBytes(zeroBytes);
}

void LineSplitter::Keep(std::string_view part)
{
    if (inParts_) {
        lines_.AddPart(part);
        return;
    }
    partial_.append(part);
    // A line this long (a workbook saved as one line) is handed on in parts, not held whole.
    if (partial_.size() >= 2 * PackedLines::kPieceBytes) {
        lines_.AddPart(partial_);
        std::string().swap(partial_);
        inParts_ = true;
    }
}

void LineSplitter::EndLineWith(std::string_view rest)
{
    if (inParts_) {
        lines_.AddPart(rest);
        lines_.EndLine();
        inParts_ = false;
    } else if (partial_.empty()) {
        lines_.Add(rest);
    } else {
        partial_.append(rest);
        lines_.Add(partial_);
        if (partial_.capacity() > PackedLines::kBlockBytes)
            std::string().swap(partial_);
        partial_.clear();
    }
}

void LineSplitter::Finish()
{
    if (inParts_)
        lines_.EndLine();
    else if (!partial_.empty())
        lines_.Add(partial_);
    inParts_ = false;
    partial_.clear();
    afterCr_ = false;
    aside_.Finish();
}

void LineCutter::Feed(std::string_view block)
{
    CutBlock(
        block, afterCr_, zeroBytes_, [this](std::string_view line) { EndLineWith(line); },
        [this](std::string_view part) { partial_.append(part); });
}

void LineCutter::EndLineWith(std::string_view rest)
{
    if (partial_.empty()) {
        take_(rest);
        return;
    }
    partial_.append(rest);
    take_(partial_);
    partial_.clear();
}

void LineCutter::Finish()
{
    if (!partial_.empty())
        take_(partial_);
    partial_.clear();
    afterCr_ = false;
}

} // namespace tabulari
