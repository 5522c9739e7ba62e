#include "storage/xmlsheet.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "text/cp1251.h"
#include "storage/linebuilders.h"
#include "storage/linewindow.h"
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

// The name of a start tag's text: after "<" up to the first blank or ">".
std::string_view RawNameOf(std::string_view tagText)
{
    const std::size_t end = tagText.find_first_of(" >", 1);
    return tagText.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
}

// The name the reader compares: small letters, without the "ss:" prefix ("/ss:Row" is "/row"). Held in
// place, as every tag of a sheet gets one.
class ComparedName
{
public:
    explicit ComparedName(std::string_view raw)
    {
        // Longer than any name the reader looks for: some other tag.
        if (raw.size() > kLongest) {
            chars_[0] = '-';
            size_ = 1;
            return;
        }
        std::transform(raw.begin(), raw.end(), chars_.begin(), LowerChar);
        size_ = raw.size();
        const std::size_t start = size_ > 0 && chars_[0] == '/' ? 1 : 0;
        if (std::string_view(chars_.data() + start, size_ - start).starts_with("ss:")) {
            std::copy(chars_.begin() + start + 3, chars_.begin() + size_, chars_.begin() + start);
            size_ -= 3;
        }
    }
    bool operator==(std::string_view name) const { return std::string_view(chars_.data(), size_) == name; }

private:
    static constexpr std::size_t kLongest = 16;
    std::array<char, kLongest> chars_{};
    std::size_t size_ = 0;
};

bool ClosesItself(const Text& tagText)
{
    return tagText.size() >= 2 && tagText.compare(tagText.size() - 2, 2, "/>") == 0;
}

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

// References decoded. A line break given as one ("&#10;", as spreadsheet programs write breaks within a cell)
// becomes a space, like a line end in the document itself: the table files hold a cell, a row or a column's
// header on one line.
Text DecodedOnOneLine(std::string_view text)
{
    Text decoded = DecodeXmlText(text);
    std::replace_if(
        decoded.begin(), decoded.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return decoded;
}

Text AttributeOf(const Text& tagText, const char* attribute)
{
    // Most start tags of a worksheet have no attributes at all, and most others not this one, whose name
    // the tag holds in some letter case when it has it.
    if (tagText.find('=') == Text::npos || FindBlindToCase(tagText, Lower(attribute)) == Text::npos)
        return {};
    return DecodedOnOneLine(GetAttr(tagText, Text(RawNameOf(tagText)), attribute));
}

// The namespace in which spreadsheet programs write rich text: a Data element that declares it holds markup.
constexpr std::string_view kHtmlNamespace = "http://www.w3.org/TR/REC-html40";

bool DeclaresHtml(const Text& startTag)
{
    return AttributeOf(startTag, "xmlns") == kHtmlNamespace;
}

// Text inside the element without inner markup: rich text reads as its plain text.
std::string WithoutMarkup(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t open = text.find('<', from);
        plain.append(text.substr(from, open - from));
        if (open == std::string_view::npos)
            break;
        const std::size_t close = text.find('>', open);
        if (close == std::string_view::npos) {
            plain.append(text.substr(open));
            break;
        }
        from = close + 1;
    }
    return plain;
}

// A Data element's content as the program's text: references decoded, from UTF-8, and without inner
// markup when it is rich text; anywhere else "<" and ">" are the cell's own text, as a writer that does not
// escape them leaves them. Characters the code page cannot hold are counted in `replaced`.
Text PlainText(std::string_view content, bool richText, std::size_t& replaced)
{
    if (content.find('<') == std::string_view::npos && content.find('&') == std::string_view::npos)
        return FromUtf8Replacing(content, replaced);
    std::string text(content);
    if (richText && text.find('<') != Text::npos)
        text = WithoutMarkup(text);
    if (text.find('&') != Text::npos)
        text = DecodedOnOneLine(text);
    return FromUtf8Replacing(text, replaced);
}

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

constexpr long long kFarAway = 1LL << 40;

// Row and column counters move by numbers read from the file; they stop far outside any table.
long long Moved(long long counter, long long by)
{
    return std::clamp(counter + by, -kFarAway, kFarAway);
}

// Reads one worksheet, the steps of the method 3 reader: columns, then rows with their cells.
class SheetReader
{
public:
    SheetReader(Table& table, const PackedLines& lines, bool append)
        : table_(table), lines_(lines), window_(lines, true), scan_(window_), append_(append),
          baseRow_(table.RowCount), widthsBefore_(table.ColumnWidths)
    {
        // A dense table of empty cells can be far larger than the file that places one cell far away;
        // beyond this budget the sheet is refused whole instead of exhausting memory.
        const long long bytes = static_cast<long long>(table.ColumnCount) * table.RowCount +
                                static_cast<long long>(lines.ByteCount());
        cellBudget_ = std::max(bytes, kSheetCellFloor);
    }

    SheetReading Read(const ChooseSheet& chooseSheet)
    {
        if (const std::optional<Position> table = TableOf(ChosenSheet(chooseSheet))) {
            scan_.ReleaseBefore(table->line);
            ReadColumns(*table);
        }
        if (reading_.tooLarge)
            PutBack();
        Finish();
        return reading_;
    }

private:
    struct Tag {
        Position at;
        ComparedName name;
    };

    int ChosenSheet(const ChooseSheet& chooseSheet)
    {
        TextList names;
        reading_.sheets = CountWorksheets(lines_, &names);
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
        reading_.sheetFound = true;
        Position end;
        scan_.SpanAt(*sheet, end);
        return scan_.FindOpening(end, kTable);
    }

    // The next tag from `from`; nothing when no "<" is left or its name is empty, which ends the reading.
    std::optional<Tag> NextTag(Position from)
    {
        const std::optional<Position> at = scan_.NextOpening(from);
        if (!at)
            return std::nullopt;
        const std::string_view raw = scan_.NameAt(*at);
        if (raw.empty())
            return std::nullopt;
        return Tag{*at, ComparedName(raw)};
    }

    void ReadColumns(Position tableAt)
    {
        long long column = -1;
        Position from = tableAt;
        while (const std::optional<Tag> tag = NextTag(from)) {
            if (tag->name == "row") {
                ReadRows(*tag);
                return;
            }
            if (tag->name == "/table")
                return;
            from = After(tag->at);
            if (tag->name != "column")
                continue;
            Position end;
            const Text text = scan_.SpanAt(tag->at, end);
            from = After(end);
            const Text index = AttributeOf(text, "ss:Index");
            column = index.empty() ? Moved(column, 1) : Moved(NumberOf(index), -1);
            const Text width = AttributeOf(text, "ss:Width");
            if (!width.empty())
                SetColumnWidth(column, width.substr(0, width.find('.')));
        }
    }

    void ReadRows(Tag tag)
    {
        enum class Step { Row, Cell, Data } step = Step::Row;
        long long row = -1;
        long long column = -1;
        long long merge = 0;
        for (;;) {
            Position from = After(tag.at);
            const ComparedName& name = tag.name;
            if (step == Step::Row) {
                if (name == "row") {
                    // Rows are read one after another: the lines of those read are not needed again.
                    scan_.ReleaseBefore(tag.at.line);
                    MakeRoomAhead(tag.at.line);
                    Position end;
                    const Text text = scan_.SpanAt(tag.at, end);
                    from = After(end);
                    const Text index = AttributeOf(text, "ss:Index");
                    row = index.empty() ? Moved(row, 1) : Moved(NumberOf(index), -1);
                    column = -1;
                    step = ClosesItself(text) ? Step::Row : Step::Cell;
                } else if (name == "row/") {
                    row = Moved(row, 1);
                } else if (name == "/table") {
                    return;
                }
            } else if (name == "/row") {
                step = Step::Row;
            } else if (step == Step::Cell) {
                if (name == "cell") {
                    Position end;
                    const Text text = scan_.SpanAt(tag.at, end);
                    from = After(end);
                    const Text index = AttributeOf(text, "ss:Index");
                    column = index.empty() ? Moved(column, 1) : Moved(NumberOf(index), -1);
                    merge = NumberOf(AttributeOf(text, "ss:MergeAcross"));
                    if (ClosesItself(text))
                        column = Moved(column, merge);
                    else
                        step = Step::Data;
                } else if (name == "cell/") {
                    column = Moved(column, 1);
                }
            } else if (name == "data") {
                Position end;
                Text text = DataText(tag.at, end);
                from = After(end);
                SetCell(column, Moved(baseRow_, row), std::move(text));
                column = Moved(column, merge);
                step = Step::Cell;
            } else if (name == "/cell") {
                column = Moved(column, merge);
                step = Step::Cell;
            }
            std::optional<Tag> next = NextTag(from);
            if (!next)
                return;
            tag = std::move(*next);
        }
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
                return PlainText(marked, DeclaresHtml(scan_.SpanAt(at, unused)), reading_.replaced);
            }
            return PlainText(text, false, reading_.replaced);
        }
        const Text element = scan_.SpanAt(at, end);
        const Text content = scan_.ContentFrom(After(end), kDataEnd, stop);
        end = stop;
        Text closingTag;
        if (const std::optional<Position> closing = ClosingTagFrom(stop))
            closingTag = scan_.SpanAt(*closing, end);
        return PlainText(ElementContent(element + content + closingTag), DeclaresHtml(element),
                         reading_.replaced);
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

    bool WithinBudget(long long columns, long long rows) const
    {
        if (columns > INT32_MAX || rows > INT32_MAX)
            return false;
        // A column costs its name, file and width even without rows: a Column far away is a placement too.
        constexpr long long kColumnCost = 4;
        return rows + kColumnCost <= cellBudget_ / std::max(columns, 1LL);
    }

    // Whether the table may grow to this size. Once it may not, the sheet is refused, and the rest of it is
    // only measured, so that the refusal can name its whole size.
    bool Fits(long long column, long long sheetRow, long long columns, long long rows)
    {
        reading_.columns = std::max(reading_.columns, column + 1);
        reading_.rows = std::max(reading_.rows, sheetRow + 1);
        reading_.tooLarge = reading_.tooLarge || !WithinBudget(columns, rows);
        return !reading_.tooLarge;
    }

    void SetCell(long long column, long long row, Text text)
    {
        const long long columns =
            append_ ? table_.ColumnCount : std::max<long long>(table_.ColumnCount, column + 1);
        const long long rows = std::max<long long>(table_.RowCount, row + 1);
        if (!Fits(column, row - baseRow_, columns, rows))
            return;
        GrowColumns(table_, static_cast<int>(columns));
        GrowRows(table_, static_cast<int>(rows));
        if (column >= 0 && column < table_.ColumnCount && row >= 0 && row < table_.RowCount)
            table_.Cells[column][row] = std::move(text);
    }

    void SetColumnWidth(long long column, const Text& width)
    {
        if (!append_) {
            const long long columns = std::max<long long>(table_.ColumnCount, column + 1);
            if (!Fits(column, -1, columns, table_.RowCount))
                return;
            GrowColumns(table_, static_cast<int>(columns));
        } else if (reading_.tooLarge) {
            return;
        }
        if (column >= 0 && column < table_.ColumnCount)
            table_.ColumnWidths[column] = width;
    }

    // Cells come a row at a time. Growing every column by doubling moved them again and again and then
    // once more to give back the spare room: a third of reading a large sheet. So at the first row past
    // each of a few points in the file the rows to come are guessed from the lines the rows so far took,
    // and room is made for them once.
    void MakeRoomAhead(std::size_t line)
    {
        if (line < nextGuessLine_)
            return;
        nextGuessLine_ = line * 2;
        const long long rowsRead = table_.RowCount - baseRow_;
        if (rowsRead <= 0 || table_.ColumnCount == 0)
            return;
        const long double perLine = static_cast<long double>(rowsRead) / static_cast<long double>(line);
        const long double guess = perLine * static_cast<long double>(window_.size()) * 1.05L + 16;
        const long long budgetRows = cellBudget_ / table_.ColumnCount;
        const long long room = std::min<long long>(
            {static_cast<long long>(guess), budgetRows, static_cast<long long>(INT32_MAX)});
        const auto capacity = static_cast<std::size_t>(baseRow_ + room);
        for (TextList& cells : table_.Cells)
            cells.reserve(capacity);
        table_.Shown.reserve(capacity);
    }

    // Spare room is given back only where it is a good part of a column.
    static void TrimRoom(TextList& cells)
    {
        if (cells.capacity() - cells.size() > cells.size() / 8)
            cells.shrink_to_fit();
    }

    // A refused sheet leaves the table as it was: empty in load mode, its own rows and widths in append mode.
    void PutBack()
    {
        if (!append_) {
            ClearTable(table_);
            return;
        }
        for (TextList& cells : table_.Cells)
            cells.resize(static_cast<std::size_t>(baseRow_));
        table_.Shown.resize(static_cast<std::size_t>(baseRow_));
        table_.RowCount = static_cast<int>(baseRow_);
        table_.ColumnWidths = widthsBefore_;
    }

    // The format keeps no column names: every column is "#" and its number, and a width is "48" by default.
    void Finish()
    {
        // Rows came one at a time; the room the columns grew by beyond them goes.
        for (TextList& cells : table_.Cells)
            TrimRoom(cells);
        for (int column = 0; column < table_.ColumnCount; ++column) {
            table_.ColumnNames[column] = "#" + std::to_string(column + 1);
            if (table_.ColumnWidths[column].empty())
                table_.ColumnWidths[column] = "48";
        }
    }

    Table& table_;
    const PackedLines& lines_;
    LineWindow window_;
    Scanner scan_;
    bool append_;
    long long baseRow_;
    TextList widthsBefore_;
    long long cellBudget_ = 0;
    SheetReading reading_;
    bool closingSearched_ = false;
    Position closingFrom_;
    std::optional<Position> closingFound_;
    std::size_t nextGuessLine_ = std::max<std::size_t>(1, window_.size() / 64);
};

void AppendEscaped(Text& line, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&':
            line += "&amp;";
            break;
        case '<':
            line += "&lt;";
            break;
        case '>':
            line += "&gt;";
            break;
        case '"':
            line += "&quot;";
            break;
        default:
            line += c;
        }
    }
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

SheetReading ReadXmlSheet(Table& table, const PackedLines& lines, bool append, const ChooseSheet& chooseSheet)
{
    return SheetReader(table, lines, append).Read(chooseSheet);
}

} // namespace tabulari
