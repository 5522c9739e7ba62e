#include "storage/linebuilders.h"

namespace tabulari {

LinePacker::LinePacker(PackedLines& lines, LineSink* sink) : lines_(lines), sink_(sink), aside_(lines)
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
    if (pending_) {
        lines_.Add(line_);
        if (sink_)
            sink_->Put(line_);
    }
    pending_ = false;
}

void LineSplitter::Feed(std::string_view block)
{
    std::string_view text = block.substr(0, block.find('\0'));
    if (afterCr_ && !text.empty() && text.front() == '\n')
        text.remove_prefix(1);
    if (!text.empty())
        afterCr_ = false;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            Keep(text);
            return;
        }
        EndLineWith(text.substr(0, end));
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        afterCr_ = text[end] == '\r' && end + 1 == text.size();
        text.remove_prefix(end + (crLf ? 2 : 1));
    }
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

} // namespace tabulari
