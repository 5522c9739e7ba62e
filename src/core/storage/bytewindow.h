// The bytes of a workbook as the one-pass reader reads them: block by block, only the part not yet read
// through held, and the searches for tags, their ends and the ends of comments that the reader makes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "storage/bytesheet.h"

namespace tabulari {

// A file the one pass cannot read as the line reader would: the line reader reads it.
struct NotInOnePass {
};

// What the bytes a search for "<" went past held, when it looked at each of them.
struct Passed {
    bool known = false;
    bool reference = false;
    bool lineEnd = false;
};

// The end of a tag as TagEnd finds it.
struct TagStop {
    // Its ">", or the "<" of the next tag before it; npos when the file ends first.
    std::size_t at = std::string_view::npos;
    // The first blank, "/", "<" or ">" from the name's start: the end of the name.
    std::size_t nameStop = std::string_view::npos;
    // Whether the tag holds a line end.
    bool lineEnd = false;
};

// The file's bytes from the place the reading has reached on. Places are counted from the start of the
// file.
class ByteWindow
{
public:
    // The source's first byte is the file's byte at `base`; `size` is the file's size as far as it is known.
    ByteWindow(const ByteSource& source, std::size_t base, std::uint64_t size);

    char operator[](std::size_t at) const { return buffer_[at - base_]; }
    // Bytes already read, from `from` up to `to`.
    std::string_view View(std::size_t from, std::size_t to) const
    {
        return std::string_view(buffer_.get() + (from - base_), to - from);
    }
    // Reads on till the bytes before `to` are at hand or the file ends; whether they are.
    bool Have(std::size_t to);

    // The first "<" at or after `from`, reading on as far as needed; npos when none. Where the bytes before
    // the "<" were all looked at on the way, `before` is told whether they hold a reference or a line end.
    std::size_t FindTagStart(std::size_t from, Passed* before = nullptr);
    // The end of a tag whose name starts at `from`: its first ">" outside quoted values, or the next "<".
    TagStop TagEnd(std::size_t from);
    // The last byte of the first `text` at or after `from`; npos when the file ends first.
    std::size_t FindEnd(std::size_t from, std::string_view text);
    // The ">" that ends a document type declaration whose text starts at `from`; npos when none.
    std::size_t FindDeclarationEnd(std::size_t from);

    // Nothing before `at` is asked for again.
    void Drop(std::size_t at) { kept_ = std::max(kept_, at); }

    // How many bytes from `at` on are at hand.
    std::size_t Readable(std::size_t at) const { return base_ + filled_ - at; }

    // The bytes read so far: the file's size once it has been read through.
    std::uint64_t Read() const { return base_ + filled_; }

private:
    // The tag's end found byte by byte, where a quote stands before the first ">".
    TagStop QuotedTagEnd(std::size_t from);
    // Reads the next block; false at the end of the file.
    bool More();
    // Room for `room` more bytes after those kept.
    void MakeRoom(std::size_t room);

    const ByteSource& source_;
    std::uint64_t size_;
    // Never cleared before it is written: a small file's reading makes no block of room it does not use.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t filled_ = 0;
    std::size_t base_;
    std::size_t kept_;
    bool ended_ = false;
};

} // namespace tabulari
