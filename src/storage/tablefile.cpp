/*
 * Converts between a table in memory and the lines of its main file. ReadTableLines clears the
 * table unless it appends, takes the columns from the lines before the first record, then fills
 * the cells from the record lines or from one loaded file per column; TableFileLines builds the
 * lines for writing. Worksheets are handed to ReadXmlSheet and XmlSheetLines. Writing and reading
 * must agree on quoting (AppendAttribute, AttributeText) and on field names (ColumnFieldName,
 * FieldColumn), so a change to one of a pair needs the same change in the other.
 */
#include "storage/tablefile.h"

#include <cstdio>
#include <string_view>

#include "storage/tagwalk.h"
#include "storage/xmlsheet.h"
#include "support/paths.h"
#include "support/tagline.h"

namespace tabulari {

namespace {

// Windows-1251 spellings of the tag and attribute names of the table files.
constexpr std::string_view kFieldTag = "\xCF\xEE\xEB\xE5";                   // Поле
constexpr std::string_view kNameAttr = "\xED\xE0\xE7\xE2\xE0\xED\xE8\xE5";   // название
constexpr std::string_view kFileAttr = "\xF4\xE0\xE9\xEB";                   // файл
constexpr std::string_view kWidthAttr = "\xF8\xE8\xF0\xE8\xED\xE0";          // ширина
constexpr std::string_view kRecordOpening = "<\xC7\xE0\xEF\xE8\xF1\xFC";     // <Запись
constexpr std::string_view kRecordTagLower = "\xE7\xE0\xEF\xE8\xF1\xFC";     // запись
constexpr std::string_view kFieldPrefixLower = "\xEF\xEE\xEB\xE5";           // поле

// A value holding a double quote goes between apostrophes, with "&" and "'" written as entities, so
// that it reads back whole; every other value is written between double quotes as it stands.
void AppendAttribute(Text& line, std::string_view name, std::string_view value)
{
    line += ' ';
    line += name;
    line += '=';
    // The value a"b'c is written as 'a"b&apos;c'. A value without a double quote keeps its "&" and
    // "'" unescaped.
    if (value.find('"') == std::string_view::npos) {
        line += '"';
        line += value;
        line += '"';
        return;
    }
    line += '\'';
    for (char c : value) {
        if (c == '&')
            line += "&amp;";
        else if (c == '\'')
            line += "&apos;";
        else
            line += c;
    }
    line += '\'';
}

// The text of a value read back: apostrophe-quoted values are the ones AppendAttribute escaped.
Text AttributeText(std::string_view value, char quote)
{
    // Entities are undone only between apostrophes: "&amp;" between double quotes was typed by the
    // user and stays five characters.
    if (quote != '\'')
        return Text(value);
    Text text;
    text.reserve(value.size());
    // A single pass from left to right keeps decoded text from being decoded again: &amp;apos;
    // gives &apos; and not an apostrophe. Each step adds one less than the entity's length, as the
    // loop adds the last one.
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value.compare(i, 5, "&amp;") == 0) {
            text += '&';
            i += 4;
        } else if (value.compare(i, 6, "&apos;") == 0) {
            text += '\'';
            i += 5;
        } else {
            text += value[i];
        }
    }
    return text;
}

Text HeaderAttribute(const Text& line, std::string_view attribute)
{
    const AttrValue attr = ReadAttr(line, Text(kFieldTag), Text(attribute));
    return AttributeText(attr.value, attr.quote);
}

// The column whose ColumnFieldName equals `name` blind to case, or -1.
long FieldColumn(std::string_view name)
{
    // The prefix must be followed by at least three characters, as ColumnFieldName pads to three
    // digits: поле007 is column 7, поле7 is none.
    if (name.size() < kFieldPrefixLower.size() + 3 ||
        !SameName(name.substr(0, kFieldPrefixLower.size()), kFieldPrefixLower))
        return -1;
    const std::string_view digits = name.substr(kFieldPrefixLower.size());
    // Padding stops at three digits, so a longer number never starts with a zero.
    if (digits.size() > 10 || (digits.size() > 3 && digits[0] == '0'))
        return -1;
    long long column = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        column = column * 10 + (c - '0');
    }
    return column > INT32_MAX ? -1 : static_cast<long>(column);
}

std::size_t FirstRecordLine(const TextList& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(kRecordOpening) != Text::npos)
            return i;
    }
    // Without any record line all the lines are header, as in a main file whose cells lie in
    // column files.
    return lines.size();
}

void ReadHeader(Table& table, const TextList& lines, std::size_t headerLines)
{
    // Each line before the first record makes one column, whatever it holds, so the position of a
    // line is the number of its column.
    GrowColumns(table, static_cast<int>(headerLines));
    for (std::size_t i = 0; i < headerLines; ++i) {
        table.ColumnNames[i] = HeaderAttribute(lines[i], kNameAttr);
        table.ColumnFiles[i] = HeaderAttribute(lines[i], kFileAttr);
        table.ColumnWidths[i] = HeaderAttribute(lines[i], kWidthAttr);
    }
}

void ReadColumnFiles(Table& table, const TextList& lines, int baseRow, const ColumnFileLoader& loadColumnFile)
{
    for (int column = 0; column < table.ColumnCount; ++column) {
        // The file name comes from the lines and not from table.ColumnFiles: in append mode the
        // header is not read into the table, which still names its own files there.
        const Text file = HeaderAttribute(GetLine(lines, column), kFileAttr);
        if (file.empty() || !ColumnFileStaysHome(file) || !loadColumnFile)
            continue;
        std::optional<TextList> cells = loadColumnFile(file);
        if (!cells || cells->empty())
            continue;
        // The rows must be there before the move writes into them: with baseRow 10 and 3 cells,
        // rows 10 to 12 are filled. Column files may differ in length.
        GrowRows(table, baseRow + static_cast<int>(cells->size()));
        std::move(cells->begin(), cells->end(), table.Cells[column].begin() + baseRow);
    }
}

void ReadRecord(Table& table, const Text& line, int row, std::vector<int>& seenInRow)
{
    const std::size_t opening = FindTagOpening(line, kRecordTagLower);
    // A line without the record tag leaves its row blank; the row itself was already added by
    // ReadRecords.
    if (opening == std::string_view::npos)
        return;
    int cellsLeft = table.ColumnCount;
    const std::string_view rest = std::string_view(line).substr(opening + kRecordOpening.size());
    ForEachAttribute(rest, [&](const AttributeView& attr) {
        const long column = FieldColumn(attr.name);
        // The first attribute of a name counts, as GetAttr reads it.
        if (column >= 0 && column < table.ColumnCount && seenInRow[column] != row) {
            // Storing the row number instead of a flag spares clearing the vector for each record:
            // a column is taken only when its entry equals the present row.
            seenInRow[column] = row;
            table.Cells[column][row] = AttributeText(attr.value, attr.quote);
            --cellsLeft;
        }
        // The walk along the line stops once every column has its value.
        return cellsLeft > 0;
    });
}

void ReadRecords(Table& table, const TextList& lines, std::size_t firstRecord, int baseRow)
{
    if (firstRecord >= lines.size())
        return;
    GrowRows(table, baseRow + static_cast<int>(lines.size() - firstRecord));
    // No row is numbered -1, so row 0 does not look filled already.
    std::vector<int> seenInRow(table.ColumnCount, -1);
    for (std::size_t i = firstRecord; i < lines.size(); ++i)
        ReadRecord(table, lines[i], baseRow + static_cast<int>(i - firstRecord), seenInRow);
}

// " поле000=" and so on, built once per write.
std::vector<Text> FieldNames(int columnCount)
{
    std::vector<Text> names;
    names.reserve(columnCount);
    for (int column = 0; column < columnCount; ++column)
        names.push_back(ColumnFieldName(column));
    return names;
}

Text RecordLineWith(const Table& table, int row, const std::vector<Text>& fieldNames)
{
    Text line(kRecordOpening);
    for (int column = 0; column < table.ColumnCount; ++column)
        AppendAttribute(line, fieldNames[column], table.Cells[column][row]);
    line += '>';
    return line;
}

}  // namespace

StorageMethod MethodOf(const Text& method)
{
    if (method == "3")
        return StorageMethod::XmlSheet;
    if (method == "2")
        return StorageMethod::OneFile;
    // Any text but "2" and "3", the empty one included, means column files.
    return StorageMethod::ColumnFiles;
}

Text MethodForFileName(const Text& path)
{
    // The case of the extension does not matter: "A.XLS" gives "3". Method "2" is never chosen
    // from a name.
    const Text extension = Lower(ExtensionOf(path));
    return extension == "xml" || extension == "xls" ? "3" : "1";
}

Text ColumnFieldName(int column)
{
    char digits[16];
    // Three digits are the least, not the most: column 7 gives 007 and column 1000 gives 1000.
    // FieldColumn accepts just these forms.
    std::snprintf(digits, sizeof digits, "%03d", column);
    return Text(kFieldPrefixLower) + digits;
}

Text FileTimeStamp(const LocalDateTime& time)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d %02d %02d - %02d %02d %02d", time.year, time.month, time.day,
                  time.hour, time.minute, time.second);
    return text;
}

bool ColumnFileStaysHome(const Text& fileName)
{
    if (fileName.empty())
        return true;
    // The colon test also stops a name such as "c:x.txt", which has a drive but no separator after
    // it.
    if (IsSeparator(fileName[0]) || IsFullPath(fileName) || (fileName.size() > 1 && fileName[1] == ':'))
        return false;
    // Depth counts the folders below the program folder. "a/../b.txt" goes 1, 0, 1 and stays;
    // "a/../../b.txt" goes 1, 0, -1 and is refused at once, even if later parts would lead back
    // in.
    int depth = 0;
    std::size_t start = 0;
    while (start <= fileName.size()) {
        std::size_t end = start;
        while (end < fileName.size() && !IsSeparator(fileName[end]))
            ++end;
        const std::string_view part = std::string_view(fileName).substr(start, end - start);
        if (part == "..") {
            if (--depth < 0)
                return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

Text HeaderLine(const Text& name, const Text& file, const Text& width)
{
    Text line = "<" + Text(kFieldTag);
    AppendAttribute(line, kNameAttr, name);
    AppendAttribute(line, kFileAttr, file);
    AppendAttribute(line, kWidthAttr, width);
    line += '>';
    return line;
}

Text RecordLine(const Table& table, int row)
{
    return RecordLineWith(table, row, FieldNames(table.ColumnCount));
}

void ReadTableLines(Table& table, const TextList& lines, const Text& method, bool append,
                    const ColumnFileLoader& loadColumnFile, const ChooseSheet& chooseSheet)
{
    if (!append)
        ClearTable(table);
    // Taken after the clearing: a load fills from the first row, an append from the row after the
    // last one present.
    const int baseRow = table.RowCount;
    const StorageMethod storage = MethodOf(method);
    if (storage == StorageMethod::XmlSheet) {
        ReadXmlSheet(table, lines, append, chooseSheet);
    } else {
        const std::size_t firstRecord = FirstRecordLine(lines);
        // An append keeps the table's own columns, and the other file's fields go by number into
        // the same columns; those beyond ColumnCount are dropped.
        if (!append)
            ReadHeader(table, lines, firstRecord);
        if (storage == StorageMethod::OneFile)
            ReadRecords(table, lines, firstRecord, baseRow);
        else
            ReadColumnFiles(table, lines, baseRow, loadColumnFile);
    }
    ShowAllRows(table);
}

TextList TableFileLines(Table& table, const Text& method, const Text& timeStamp, const Text& sheetName)
{
    const StorageMethod storage = MethodOf(method);
    if (storage == StorageMethod::XmlSheet)
        return XmlSheetLines(table, sheetName);
    TextList lines;
    lines.reserve(table.ColumnCount + (storage == StorageMethod::OneFile ? table.RowCount : 0));
    for (int column = 0; column < table.ColumnCount; ++column) {
        Text& file = table.ColumnFiles[column];
        // The reference writes the new name into the table itself, so the header line and the
        // table agree on where the column lies. The column number keeps names made with one time
        // stamp apart.
        if (file.empty())
            file = timeStamp + std::to_string(column) + ".txt";
        lines.push_back(HeaderLine(table.ColumnNames[column], file, table.ColumnWidths[column]));
    }
    // Records come after all the header lines, because FirstRecordLine takes every line before the
    // first record for a column.
    if (storage == StorageMethod::OneFile) {
        const std::vector<Text> fieldNames = FieldNames(table.ColumnCount);
        for (int row = 0; row < table.RowCount; ++row)
            lines.push_back(RecordLineWith(table, row, fieldNames));
    }
    return lines;
}

}  // namespace tabulari
