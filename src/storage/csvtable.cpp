/*
 * Builds the whole CSV text in one string: CsvOfTable sends the column names and then the rows
 * through AppendLine, which separates the fields that AppendField converts and quotes where
 * needed.
 */
#include "storage/csvtable.h"

#include "storage/cp1251.h"

namespace tabulari {

namespace {

void AppendField(std::string& csv, const Text& text)
{
    const std::string utf8 = ToUtf8(text);
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) {
        csv += utf8;
        return;
    }
    csv += '"';
    // A quote inside a quoted field is doubled, so a "b" becomes "a ""b""", and commas and line
    // breaks stay as they are.
    for (char c : utf8) {
        if (c == '"')
            csv += '"';
        csv += c;
    }
    csv += '"';
}

void AppendLine(std::string& csv, int columnCount, const auto& fieldOf)
{
    for (int column = 0; column < columnCount; ++column) {
        if (column > 0)
            csv += ',';
        AppendField(csv, fieldOf(column));
    }
    csv += '\n';
}

} // namespace

std::string CsvOfTable(const Table& table, bool shownOnly)
{
    std::string csv;
    AppendLine(csv, table.ColumnCount, [&](int column) -> const Text& { return table.ColumnNames[column]; });
    for (int row = 0; row < table.RowCount; ++row) {
        if (shownOnly && !table.Shown[row])
            continue;
        AppendLine(csv, table.ColumnCount,
                   [&](int column) -> const Text& { return table.Cells[column][row]; });
    }
    return csv;
}

} // namespace tabulari
