// Text lists: the lines of a file, and the byte form they are read from and written to.
#pragma once

#include <vector>

#include "support/text.h"

namespace tabulari {

using TextList = std::vector<Text>;

Text GetLine(const TextList& lines, long index);
void SetLine(TextList& lines, long index, const Text& text);
void DeleteLine(TextList& lines, long index);

// Lines end at CR LF, CR or LF; a final ending adds no empty line. Bytes after a zero byte of a
// 61440-byte block are dropped, as the block reader does.
TextList SplitLines(const std::string& bytes);
// Every line followed by CR LF; stops at the first zero byte.
std::string JoinLines(const TextList& lines);

// Writes a text list over again line by line, keeping the storage of the lines already there: a table's
// file lines are rebuilt after every change and mostly keep their lengths. When it goes, lines beyond
// the last one written are dropped, and with them the list's room when far fewer lines are left.
class LineRewriter
{
public:
    explicit LineRewriter(TextList& lines) : lines_(lines) {}
    ~LineRewriter();
    LineRewriter(const LineRewriter&) = delete;
    LineRewriter& operator=(const LineRewriter&) = delete;

    // The next line, empty, to append to.
    Text& Next();
    void Add(std::string_view text) { Next().assign(text); }

private:
    TextList& lines_;
    std::size_t count_ = 0;
};

} // namespace tabulari
