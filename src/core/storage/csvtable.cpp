#include "storage/csvtable.h"

#include "text/cp1251.h"

namespace tabulari {

namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;

void AppendField(std::string& csv, const Text& text)
{
    // The characters that call for quotes are ASCII, the same in both code pages.
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        AppendUtf8Text(csv, text);
        return;
    }
    csv += '"';
    for (char c : ToUtf8(text)) {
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

void WriteCsv(const Table& table, bool shownOnly, const std::function<void(std::string_view)>& write)
{
    std::string piece;
    piece.reserve(kPieceBytes + kPieceBytes / 4);
    AppendLine(piece, table.ColumnCount, [&](int column) -> const Text& { return table.ColumnNames[column]; });
    for (int row = 0; row < table.RowCount; ++row) {
        if (shownOnly && !table.Shown[row])
            continue;
        AppendLine(piece, table.ColumnCount,
                   [&](int column) -> const Text& { return table.Cells[column][row]; });
        if (piece.size() >= kPieceBytes) {
            write(piece);
            piece.clear();
        }
    }
    if (!piece.empty())
        write(piece);
}

std::string CsvOfTable(const Table& table, bool shownOnly)
{
    std::string csv;
    WriteCsv(table, shownOnly, [&](std::string_view piece) { csv += piece; });
    return csv;
}

} // namespace tabulari
