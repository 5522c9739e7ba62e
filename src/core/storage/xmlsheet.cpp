#include "storage/xmlsheet.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "text/cp1251.h"
#include "storage/linebuilders.h"
#include "storage/bytesheet.h"
#include "storage/linewindow.h"
#include "storage/sheetcells.h"
#include "storage/sheetsteps.h"
#include "storage/xmlparts.h"
#include "text/tagline.h"

namespace tabulari {

namespace {

// A position in the lines: line index and 0-based column.
struct Position {
    std::size_t line = 0;
    std::size_t column = 0;
    auto operator<=>(const Position&) const = default;
};

Position After(Position at)
{
    return {at.line, at.column + 1};
}

// Element names as the reader looks for them, plain and with the spreadsheet prefix that other
// spreadsheet programs write.
struct ElementName {
    std::string_view plain;
    std::string_view prefixed;
};
constexpr ElementName kWorkbook{"workbook", "ss:workbook"};
constexpr ElementName kWorksheet{"worksheet", "ss:worksheet"};
constexpr ElementName kTable{"table", "ss:table"};
constexpr ElementName kDataEnd{"/data", "/ss:data"};

// The opening of a tag at the "<" at `at`, as TagPos finds it: the name, blind to case, then a blank or ">".
bool OpensAt(std::string_view text, std::size_t at, std::string_view lowerName)
{
    const std::size_t after = at + 1 + lowerName.size();
    return after < text.size() && (text[after] == ' ' || text[after] == '>') &&
           StartsBlindToCase(text.substr(at + 1), lowerName);
}

// "</" and the name (or its prefixed form) at `at`, blind to case, whatever follows.
bool ClosingAt(std::string_view text, std::size_t at, ElementName name)
{
    const auto startsWith = [&](std::string_view lowerName) {
        const std::size_t from = at + 1;
        return from <= text.size() && StartsBlindToCase(text.substr(from), lowerName);
    };
    return text[at] == '<' && (startsWith(name.plain) || startsWith(name.prefixed));
}

// Walks the lines of a workbook by position. Searches only move forward from where they start and never
// copy or lower the rest of a line, so reading stays linear when the whole document is one line.
class Scanner
{
public:
    explicit Scanner(LineWindow& lines) : lines_(lines) {}

    // Nothing before `line` will be looked at again.
    void ReleaseBefore(std::size_t line) { lines_.ReleaseBefore(line); }

    // The next "<" at or after `from`.
    std::optional<Position> NextOpening(Position from)
    {
        for (std::size_t start = from.line, line = start, column = from.column; line < lines_.size();
             ++line, column = 0) {
            const std::size_t at = lines_.Searching(start, line).find('<', column);
            if (at != Text::npos)
                return Position{line, at};
        }
        return std::nullopt;
    }

    // The name after the "<" at `at`: up to the first blank or ">" on its line; empty when neither follows.
    std::string_view NameAt(Position at)
    {
        const std::string_view line = lines_[at.line];
        const std::size_t from = at.column + 1;
        // The stop found for an earlier "<" still holds for a later one before it.
        if (at.line != stopLine_ || from < stopFrom_ || (stop_ != Text::npos && from > stop_)) {
            stopLine_ = at.line;
            stopFrom_ = from;
            const auto stop =
                std::find_if(line.begin() + from, line.end(), [](char c) { return c == ' ' || c == '>'; });
            stop_ = stop == line.end() ? Text::npos : static_cast<std::size_t>(stop - line.begin());
        }
        if (stop_ == Text::npos)
            return {};
        return line.substr(from, stop_ - from);
    }

    // The first opening of the element (plain or prefixed) at or after `from`.
    std::optional<Position> FindOpening(Position from, ElementName name)
    {
        for (std::size_t start = from.line, line = start, column = from.column; line < lines_.size();
             ++line, column = 0) {
            const std::string_view chars = lines_.Searching(start, line);
            for (std::size_t at = chars.find('<', column); at != Text::npos; at = chars.find('<', at + 1)) {
                if (OpensAt(chars, at, name.plain) || OpensAt(chars, at, name.prefixed))
                    return Position{line, at};
            }
        }
        return std::nullopt;
    }

    // The start tag from the "<" at `at` to the ">" that balances it, line ends as blanks; `end` gets the
    // position of that ">" (past the lines when there is none).
    Text SpanAt(Position at, Position& end)
    {
        Text text;
        int depth = 0;
        for (std::size_t start = at.line, line = start, column = at.column; line < lines_.size();
             ++line, column = 0) {
            const std::string_view chars = lines_.Searching(start, line);
            for (std::size_t i = column; i < chars.size(); ++i) {
                if (chars[i] == '<') {
                    ++depth;
                } else if (chars[i] == '>' && --depth <= 0) {
                    text.append(chars, column, i + 1 - column);
                    end = {line, i};
                    return text;
                }
            }
            text.append(chars, column);
            // A long line read in segments goes on without a line end.
            if (!lines_.Continues(line + 1))
                text += ' ';
        }
        end = {lines_.size(), 0};
        return text;
    }

    // Where the start tag at `at` ends, as SpanAt finds it, without copying it; and whether its text would
    // end with "/>" and hold no ">" before its last character.
    Position SpanEnd(Position at, bool& closesItself, bool& oneClose)
    {
        int depth = 0;
        oneClose = true;
        for (std::size_t start = at.line, line = start, column = at.column; line < lines_.size();
             ++line, column = 0) {
            const std::string_view chars = lines_.Searching(start, line);
            for (std::size_t i = column; i < chars.size(); ++i) {
                if (chars[i] == '<') {
                    ++depth;
                } else if (chars[i] == '>') {
                    if (--depth <= 0) {
                        closesItself = i > column ? chars[i - 1] == '/' : false;
                        return {line, i};
                    }
                    oneClose = false;
                }
            }
        }
        closesItself = false;
        oneClose = false;
        return {lines_.size(), 0};
    }

    // The content as ContentFrom gives it without a copy, when it lies on one line.
    std::optional<std::string_view> ContentOnLine(Position from, ElementName closing, Position& stop)
    {
        if (from.line >= lines_.size())
            return std::nullopt;
        const std::string_view chars = lines_[from.line];
        for (std::size_t at = chars.find('<', from.column); at != Text::npos; at = chars.find('<', at + 1)) {
            if (ClosingAt(chars, at, closing)) {
                stop = {from.line, at};
                return chars.substr(from.column, at - from.column);
            }
        }
        return std::nullopt;
    }

    // An element's content from `from` up to the first "</" and its name; `stop` gets that "<", or the
    // position past the lines.
    Text ContentFrom(Position from, ElementName closing, Position& stop)
    {
        Text text;
        for (std::size_t start = from.line, line = start, column = from.column; line < lines_.size();
             ++line, column = 0) {
            const std::string_view chars = lines_.Searching(start, line);
            for (std::size_t at = chars.find('<', column); at != Text::npos; at = chars.find('<', at + 1)) {
                if (ClosingAt(chars, at, closing)) {
                    text.append(chars, column, at - column);
                    stop = {line, at};
                    return text;
                }
            }
            if (column < chars.size())
                text.append(chars, column);
            // A long line read in segments goes on without a line end.
            if (!lines_.Continues(line + 1))
                text += ' ';
        }
        stop = {lines_.size(), 0};
        return text;
    }

private:
    LineWindow& lines_;
    std::size_t stopLine_ = Text::npos;
    std::size_t stopFrom_ = 0;
    std::size_t stop_ = Text::npos;
};

// The text between a Data element's start tag and its closing tag.
std::string_view ElementContent(std::string_view element)
{
    const std::size_t close = element.find('>');
    if (close == std::string_view::npos || (close > 0 && element[close - 1] == '/'))
        return {};
    const std::string_view rest = element.substr(close + 1);
    for (std::size_t at = rest.find('<'); at != std::string_view::npos; at = rest.find('<', at + 1)) {
        if (ClosingAt(rest, at, kDataEnd))
            return rest.substr(0, at);
    }
    return rest;
}

// Reads one worksheet, the steps of the method 3 reader: columns, then rows with their cells.
class SheetReader
{
public:
    SheetReader(Table& table, const PackedLines& lines, bool append)
        : lines_(lines), window_(lines, true), scan_(window_),
          cells_(table, append, lines.ByteCount(), window_.size())
    {
    }

    SheetReading Read(const ChooseSheet& chooseSheet)
    {
        if (const std::optional<Position> table = TableOf(ChosenSheet(chooseSheet))) {
            scan_.ReleaseBefore(table->line);
            if (const Tag* tag = NextTag(*table))
                SheetSteps(*this, cells_).Read(*tag);
        }
        return cells_.Finish();
    }

    // The walk over the lines that the steps of reading the table take.
    using Place = Position;
    struct Tag {
        Position at;
        ComparedName name;
    };

    // The next tag from `from`; nothing when no "<" is left or its name is empty, which ends the reading.
    const Tag* NextTag(Position from)
    {
        const std::optional<Position> at = scan_.NextOpening(from);
        if (!at)
            return nullptr;
        const std::string_view raw = scan_.NameAt(*at);
        if (raw.empty())
            return nullptr;
        current_.emplace(Tag{*at, ComparedName(raw)});
        return &*current_;
    }

    static Position After(const Tag& tag) { return After(tag.at); }
    static Position After(Position at) { return tabulari::After(at); }

    Text StartTagText(const Tag& tag, Position& from)
    {
        Position end;
        Text text = scan_.SpanAt(tag.at, end);
        from = tabulari::After(end);
        return text;
    }

    Text DataText(const Tag& tag, Position& from)
    {
        Position end;
        Text text = DataText(tag.at, end);
        from = tabulari::After(end);
        return text;
    }

    static bool RowsReadElsewhere(const Tag&, long long) { return false; }

    // Rows are read one after another: the lines of those read are not needed again.
    void RowBegins(const Tag& tag)
    {
        scan_.ReleaseBefore(tag.at.line);
        cells_.MakeRoomAhead(tag.at.line);
    }

private:

    int ChosenSheet(const ChooseSheet& chooseSheet)
    {
        TextList names;
        cells_.Reading().sheets = CountWorksheets(lines_, &names);
        if (names.size() < 2)
            return 0;
        const int index = chooseSheet ? chooseSheet(names) : -1;
        return index == -1 ? 0 : index;
    }

    // The Table start tag of the worksheet with the given number, counted from the top.
    std::optional<Position> TableOf(int sheetIndex)
    {
        if (sheetIndex < 0)
            return std::nullopt;
        std::optional<Position> sheet = scan_.FindOpening({}, kWorksheet);
        for (int i = 0; sheet && i < sheetIndex; ++i) {
            scan_.ReleaseBefore(sheet->line);
            sheet = scan_.FindOpening(After(*sheet), kWorksheet);
        }
        if (!sheet)
            return std::nullopt;
        cells_.Reading().sheetFound = true;
        Position end;
        scan_.SpanAt(*sheet, end);
        return scan_.FindOpening(end, kTable);
    }

    // A Data element's text, in the program's code page; `end` gets the end of the element.
    Text DataText(Position at, Position& end)
    {
        // A start tag with no ">" before its last character is followed directly by the content. That
        // is the common case, read without copying the tags.
        bool closesItself = false;
        bool plainStart = false;
        end = scan_.SpanEnd(at, closesItself, plainStart);
        if (closesItself)
            return {};
        Position stop;
        if (plainStart) {
            const std::optional<std::string_view> onLine = scan_.ContentOnLine(After(end), kDataEnd, stop);
            const Text content = onLine ? Text() : scan_.ContentFrom(After(end), kDataEnd, stop);
            end = stop;
            if (const std::optional<Position> closing = ClosingTagFrom(stop)) {
                bool unused = false;
                end = scan_.SpanEnd(*closing, unused, unused);
            }
            const std::string_view text = onLine ? *onLine : std::string_view(content);
            // Only content with markup needs its start tag: plain cells are read without copying it. The
            // content is kept first, as the scan may let go of the line it lies in.
            if (text.find('<') != std::string_view::npos) {
                const std::string marked(text);
                Position unused;
                return PlainText(marked, DeclaresHtml(scan_.SpanAt(at, unused)), cells_.Reading().replaced);
            }
            return PlainText(text, false, cells_.Reading().replaced);
        }
        const Text element = scan_.SpanAt(at, end);
        const Text content = scan_.ContentFrom(After(end), kDataEnd, stop);
        end = stop;
        Text closingTag;
        if (const std::optional<Position> closing = ClosingTagFrom(stop))
            closingTag = scan_.SpanAt(*closing, end);
        return PlainText(ElementContent(element + content + closingTag), DeclaresHtml(element),
                         cells_.Reading().replaced);
    }

    // The next closing Data tag from `from`. A search that found nothing, or found a tag further on,
    // answers every later search before that point as well, so malformed content is not searched again.
    std::optional<Position> ClosingTagFrom(Position from)
    {
        if (!closingSearched_ || from < closingFrom_ || (closingFound_ && *closingFound_ < from)) {
            closingSearched_ = true;
            closingFrom_ = from;
            closingFound_ = scan_.FindOpening(from, kDataEnd);
        }
        return closingFound_;
    }

    const PackedLines& lines_;
    LineWindow window_;
    Scanner scan_;
    SheetCells cells_;
    std::optional<Tag> current_;
    bool closingSearched_ = false;
    Position closingFrom_;
    std::optional<Position> closingFound_;
};

// The entity that stands for a markup character in a workbook's text; empty for any other character.
std::string_view EntityOf(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return {};
    }
}

void AppendEscaped(Text& line, std::string_view text)
{
    // The text between markup characters is appended a run at a time, not a character at a time.
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::string_view entity = EntityOf(text[at]);
        if (entity.empty())
            continue;
        line.append(text.substr(from, at - from));
        line.append(entity);
        from = at + 1;
    }
    line.append(text.substr(from));
}

// The bytes the entities of the markup characters in `text` add.
std::size_t EscapedExtra(std::string_view text, bool& ascii)
{
    static constexpr auto kExtra = [] {
        std::array<unsigned char, 256> extra{};
        extra['&'] = 4;
        extra['<'] = 3;
        extra['>'] = 3;
        extra['"'] = 5;
        return extra;
    }();
    std::size_t extra = 0;
    unsigned char bits = 0;
    for (char c : text) {
        extra += kExtra[static_cast<unsigned char>(c)];
        bits |= static_cast<unsigned char>(c);
    }
    ascii = bits < 0x80;
    return extra;
}

// `before`, the text escaped (and in UTF-8 when `utf8` is set) and `after`, appended to `line`: a workbook
// has such a line for every cell.
void AppendEnclosed(Text& line, std::string_view before, const Text& text, std::string_view after, bool utf8)
{
    bool ascii = true;
    const std::size_t extra = EscapedExtra(text, ascii);
    // ASCII text is its own UTF-8 form.
    utf8 = utf8 && !ascii;
    // The line is reused from one cell to the next, so room for the text's own bytes is enough: the UTF-8
    // form's longer length would cost a further pass over the text.
    line.reserve(line.size() + before.size() + text.size() + extra + after.size());
    line += before;
    // Markup characters are ASCII, the same in both code pages.
    if (extra > 0)
        AppendEscaped(line, utf8 ? ToUtf8(text) : text);
    else if (utf8)
        AppendUtf8Text(line, text);
    else
        line += text;
    line += after;
}

void AppendUtf8(std::string& text, char32_t codePoint)
{
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The code point of a character reference's text after "&#" ("65" or "x41"), or 0 when it is none.
char32_t ReferencedCodePoint(std::string_view digits)
{
    const bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
    if (hex)
        digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 8)
        return 0;
    char32_t codePoint = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        codePoint = codePoint * (hex ? 16 : 10) + digit;
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint > 0x10FFFF || surrogate ? 0 : codePoint;
}

// Appends what the reference `name` (between "&" and ";") stands for; false when it is no reference.
bool AppendReference(std::string& text, std::string_view name)
{
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, c] : kEntities) {
        if (name == entity) {
            text += c;
            return true;
        }
    }
    if (name.empty() || name[0] != '#')
        return false;
    const char32_t codePoint = ReferencedCodePoint(name.substr(1));
    if (codePoint == 0)
        return false;
    AppendUtf8(text, codePoint);
    return true;
}

// The lines as the bytes of a file, each ended by a line feed, for the one-pass reader: splitting them
// into lines again gives the same lines, a long line's segments joined as they were.
class LinesAsBytes
{
public:
    explicit LinesAsBytes(const PackedLines& lines) : window_(lines, true) {}

    ByteSource Source()
    {
        return [this](char* into, std::size_t room) { return Fill(into, room); };
    }

private:
    std::size_t Fill(char* into, std::size_t room)
    {
        std::size_t filled = 0;
        while (filled < room && line_ < window_.size()) {
            const std::string_view text = window_[line_];
            if (at_ < text.size()) {
                const std::size_t part = std::min(room - filled, text.size() - at_);
                std::memcpy(into + filled, text.data() + at_, part);
                filled += part;
                at_ += part;
                continue;
            }
            const bool continued = window_.Continues(line_ + 1);
            if (!continued)
                into[filled++] = '\n';
            window_.ReleaseBefore(++line_);
            at_ = 0;
        }
        return filled;
    }

    LineWindow window_;
    std::size_t line_ = 0;
    std::size_t at_ = 0;
};

} // namespace

std::string DecodeXmlText(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', amp + 1)) {
        // References are short; looking no further keeps a long text of "&" linear.
        const std::size_t semicolon = text.substr(amp + 1, 12).find(';');
        if (semicolon == std::string_view::npos)
            continue;
        decoded.append(text.substr(from, amp - from));
        if (AppendReference(decoded, text.substr(amp + 1, semicolon))) {
            from = amp + semicolon + 2;
            amp = from - 1;
        } else {
            from = amp;
        }
    }
    decoded.append(text.substr(from));
    return decoded;
}

std::string EscapeXmlText(std::string_view text)
{
    std::string escaped;
    AppendEscaped(escaped, text);
    return escaped;
}

PackedLines XmlSheetLines(const Table& table, const Text& sheetName)
{
    PackedLines lines;
    RewriteXmlSheetLines(lines, table, sheetName);
    return lines;
}

void RewriteXmlSheetLines(PackedLines& lines, const Table& table, const Text& sheetName, LineSink* sink)
{
    LinePacker out(lines, sink);
    out.Add("<?xml version=\"1.0\"?>");
    out.Add("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"");
    out.Add(" xmlns:x=\"urn:schemas-microsoft-com:office:excel\"");
    out.Add(" xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">");
    AppendEnclosed(out.Next(), "<Worksheet ss:Name=\"", sheetName, "\">", true);
    out.Add("<Table>");
    for (int column = 0; column < table.ColumnCount; ++column)
        AppendEnclosed(out.Next(), "<Column ss:Width=\"", table.ColumnWidths[column], "\"/>", false);
    for (int row = 0; row < table.RowCount; ++row) {
        out.Add("<Row>");
        for (int column = 0; column < table.ColumnCount; ++column) {
            out.Add("<Cell>");
            AppendEnclosed(out.Next(), "<Data ss:Type=\"String\">", table.Cells[column][row], "</Data>",
                           true);
            out.Add("</Cell>");
        }
        out.Add("</Row>");
    }
    out.Add("</Table>");
    out.Add("</Worksheet>");
    out.Add("</Workbook>");
}

std::size_t CountWorksheets(const PackedLines& lines, TextList* names)
{
    LineWindow window(lines, true);
    Scanner scan(window);
    // Named are the worksheets after the Workbook start tag, up to the first without a name.
    const std::optional<Position> workbook = scan.FindOpening({}, kWorkbook);
    bool naming = names != nullptr && workbook.has_value();
    std::size_t count = 0;
    for (std::optional<Position> sheet = scan.FindOpening({}, kWorksheet); sheet;
         sheet = scan.FindOpening(After(*sheet), kWorksheet)) {
        ++count;
        scan.ReleaseBefore(sheet->line);
        if (!naming || *sheet < *workbook)
            continue;
        Position end;
        std::size_t unused = 0;
        names->push_back(FromUtf8Replacing(AttributeOf(scan.SpanAt(*sheet, end), "ss:Name"), unused));
        naming = !names->back().empty();
    }
    return count;
}

TextList WorksheetNames(const PackedLines& lines)
{
    TextList names;
    CountWorksheets(lines, &names);
    return names;
}

SheetReading ReadXmlSheetLineByLine(Table& table, const PackedLines& lines, bool append,
                                    const ChooseSheet& chooseSheet)
{
    return SheetReader(table, lines, append).Read(chooseSheet);
}

SheetReading ReadXmlSheet(Table& table, const PackedLines& lines, bool append, const ChooseSheet& chooseSheet)
{
    if (append || (table.ColumnCount == 0 && table.RowCount == 0)) {
        LinesAsBytes bytes(lines);
        if (const std::optional<SheetReading> reading =
                ReadXmlSheetBytes(table, bytes.Source(), lines.ByteCount(), append))
            return *reading;
    }
    return ReadXmlSheetLineByLine(table, lines, append, chooseSheet);
}

} // namespace tabulari
