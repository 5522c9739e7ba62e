// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A workbook read by the XML parser (libexpat): the worksheets counted and named, and the chosen one's table
// put into SheetCells as the elements come. Elements and attributes are known by the spreadsheet namespace
// they are bound to, whatever their prefix; the declared encoding is honoured; nothing is ever loaded from
// outside the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/storage/sheetcells.h"
#include "core/storage/tablereading.h"
#include "core/text/textlist.h"

struct XML_ParserStruct;

namespace tabulari {

// What a part read from a later Row tag on needs to start as the whole file would be there: the file's
// encoding, the names of the elements open at the Row and the namespace bindings in scope there.
struct SheetHead {
    bool found = false;
    std::string encoding;
    std::vector<std::string> open;
    std::vector<std::pair<std::string, std::string>> bindings;
    // The first Row's name as written, to find the later Row tags by.
    std::string row;
    bool operator==(const SheetHead&) const = default;
};
// The head of a workbook at its first Row start tag, as its first bytes show it; not `found` where they hold
// none or the file is one that a part cannot start in the same way (UTF-16, a document type declaration,
// a table that is not the first worksheet's, directly inside it).
SheetHead HeadOf(std::string_view bytes);

class WorkbookParser
{
public:
    // Reads the worksheet numbered `sheet` (0 the first) into `cells`; with no cells, only counts and names
    // the worksheets. With `namespaces` off names are read as written, "ss:" and no prefix taken as the
    // spreadsheet's: for files that use the prefix without binding it. With `bindHere` the names are bound
    // to their namespaces here, as the parser would bind them, which costs far less; a file in which that
    // could come out otherwise (markup that is no XML, a document type declaration, a name that is no
    // qualified name of the plainest kind) stops the reading (BindingLeft), to be read again without it.
    WorkbookParser(SheetCells* cells, int sheet, bool namespaces = true, bool bindHere = false);
    ~WorkbookParser();
    WorkbookParser(const WorkbookParser&) = delete;
    WorkbookParser& operator=(const WorkbookParser&) = delete;

    // Feeds the next bytes; `last` after the last of them. False once the reading has ended: at an error, or
    // where a later part read the rest.
    bool Feed(std::string_view bytes, bool last);

    // The file uses a prefix it does not bind: to be read again with namespaces off.
    bool UnboundPrefix() const { return unboundPrefix_; }
    // The names were bound here and the reading stopped where the parser might have bound them otherwise.
    bool BindingLeft() const { return bindingLeft_; }
    // A zero byte in a file that is not UTF-16, in the bytes fed or noted.
    bool SawZeroByte() const { return zeroByte_; }
    // Notes the zero bytes of bytes after the reading ended, which the line reader's lines leave out.
    void NoteZeroBytes(std::string_view bytes, bool last = false);
    // Whether the bytes given held a CR, and the file stopped being XML: where a line read without its
    // line end meets markup that is no XML, the parser may say another thing of it than of the bytes.
    bool ErrorBesideCarriageReturn() const { return carriageReturn_ && !xmlError_.empty(); }
    // Whether the reading stopped at markup that is no XML or at an encoding it does not know.
    bool StoppedEarly() const { return !xmlError_.empty() || !unknownEncoding_.empty(); }
    // Whether the file is in UTF-16, as its first bytes tell.
    bool SixteenBits() const { return sixteenBits_; }
    std::size_t Worksheets() const { return worksheets_; }
    // The offset in the file just past the last byte read, the rest of the file read by later parts counted.
    std::uint64_t EndOffset() const { return end_; }
    // The names of the worksheets after the Workbook start tag, up to and including the first empty one.
    const TextList& Names() const { return names_; }
    // The worksheets, notWorkbook, cut, styles, unread markup, encoding and XML error of the verdict.
    void Into(TableReading& reading) const;

    // Makes this the parser of a later part: it starts as if `head` stood before the file's bytes from `at`
    // (a Row tag) on, which it is then fed; its rows are numbered from its own first.
    void StartPart(const SheetHead& head, std::uint64_t at);
    // A later part that cannot be read as the whole file reads it: its first element is no Row at its start,
    // or a row is placed by its index.
    bool PartFailed() const { return partFailed_; }

    // The part after this reading's, from the Row tag at `at` on. When the reading comes to that tag between
    // rows, with the head the part started with, `join(lastRow)` is asked to take the part's rows; true
    // ends this reading there, the rest of the file being the part's (JoinMarks).
    void SetLater(std::uint64_t at, const SheetHead& head, std::function<bool(long long lastRow)> join);
    bool Joined() const { return joined_; }
    // Takes in the marks of `later`, which read the rest of the file from where this reading stopped.
    void JoinMarks(const WorkbookParser& later);

    // Reads only up to the first Row start tag, telling there what a part starting at it needs (HeadOf).
    void WatchHead(SheetHead* head) { head_ = head; }

private:
    struct Handlers;
    enum class Kind { Other, Workbook, Worksheet, Table, Column, Row, Cell, Data, Comment, Styles, Style };
    struct Name {
        Kind kind = Kind::Other;
        std::string_view raw;
        std::string_view prefix;
        std::string_view local;
    };

    Name NameOf(const char* raw);
    std::string_view Qualified(const Name& name);
    // The spreadsheet attribute's local name of `raw`, or empty.
    std::string_view SheetAttribute(const char* raw) const;
    void Start(const char* rawName, const char** attributes);
    // Start and End for names as written, bound here.
    void StartBinding(const char* rawName, const char** attributes);
    void EndBinding();
    // The name as the parser gives it bound to its namespace, put on the end of bound_; false where it
    // cannot be bound here.
    bool Bind(std::string_view written, bool attribute);
    void LeaveBinding();
    void End(const char* rawName);
    void TakeText(const char* text, int length);
    void StartRow(const char** attributes);
    void StartCell(const char** attributes);
    void ReadColumn(const char** attributes);
    void EndData();
    // A positive decimal index, or 0 where the attribute is not one (told as unread markup).
    long long IndexOf(std::string_view value);
    void Unread(const std::string& shown);
    std::uint64_t Offset() const;
    bool TryJoin();
    void NoteError(bool last);
    bool Parse(bool last);
    void KeepTail(std::string_view bytes);
    void TakeFirstBytes(std::string_view bytes, bool last);
    bool CutInClosingTag() const;

    XML_ParserStruct* parser_ = nullptr;
    SheetCells* cells_;
    int sheet_;
    bool namespaces_;
    bool bindHere_;
    bool bindingLeft_ = false;
    std::string bound_;
    std::vector<std::size_t> boundAt_;
    std::vector<const char*> boundAttributes_;
    std::vector<std::size_t> bindingsOpened_;
    std::string qualified_;

    // What the file holds as a whole.
    bool content_ = false;
    bool elements_ = false;
    bool workbook_ = false;
    bool ended_ = false;
    bool doctype_ = false;
    std::size_t worksheets_ = 0;
    bool naming_ = true;
    TextList names_;
    int stylesDepth_ = -1;
    std::size_t styles_ = 0;
    std::size_t unread_ = 0;
    Text firstUnread_;
    TableReading::Cut cut_ = TableReading::Cut::None;
    Text unknownEncoding_;
    Text xmlError_;
    long long errorLine_ = 0;
    long long errorColumn_ = 0;
    bool unboundPrefix_ = false;
    bool zeroByte_ = false;
    bool carriageReturn_ = false;
    bool sixteenBits_ = false;
    bool started_ = false;
    std::string encoding_;

    // Where the walk is: the open elements' names and bindings, and the chosen sheet's table.
    int depth_ = 0;
    std::vector<std::string> open_;
    std::vector<Kind> openKinds_;
    SheetHead* head_ = nullptr;
    std::vector<std::pair<std::string, std::string>> bindings_;
    int chosenDepth_ = -1;
    bool tableRead_ = false;
    int tableDepth_ = -1;
    bool rowsBegun_ = false;
    int rowDepth_ = -1;
    int cellDepth_ = -1;
    int commentDepth_ = -1;
    int dataDepth_ = -1;
    bool dataTaken_ = false;
    bool dataHoldsText_ = true;
    long long row_ = -1;
    long long column_ = -1;
    long long merge_ = 0;
    std::string text_;
    std::string dataName_;
    std::string tail_;
    std::string first_;
    std::string pending_;

    // A later part's and its follower's.
    bool part_ = false;
    std::uint64_t partAt_ = 0;
    std::uint64_t prefixSize_ = 0;
    bool firstRowSeen_ = false;
    bool partFailed_ = false;
    std::uint64_t laterAt_ = 0;
    SheetHead laterHead_;
    std::function<bool(long long)> join_;
    bool joined_ = false;
    long long joinLine_ = 0;
    long long joinColumn_ = 0;
    std::uint64_t fed_ = 0;
    std::uint64_t end_ = 0;
};

} // namespace tabulari
