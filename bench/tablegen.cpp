/*
 * Builds a benchmark table whose cells follow from its size and seed alone. One generator is
 * passed by reference down to cells and words, so adding or reordering a draw changes what comes
 * after it.
 */
#include "bench/tablegen.h"

#include <random>
#include <string>

#include "core/text/cp1251.h"

namespace tabulari {
namespace {

Text RandomWord(std::mt19937& random, const TextList& syllables)
{
    Text word;
    const int count = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < count; ++i)
        word += syllables[random() % syllables.size()];
    return word;
}

Text RandomCell(std::mt19937& random, const TextList& latin, const TextList& cyrillic)
{
    // A draw of 20 leaves the cell empty, 31 makes it a number, and remainders 2 to 9 go on to
    // words.
    switch (random() % 10) {
    case 0:
        return {};
    case 1:
        return std::to_string(random() % 100000);
    default:
        break;
    }
    Text cell;
    const int words = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            cell += ' ';
        cell += RandomWord(random, random() % 2 ? latin : cyrillic);
    }
    return cell;
}

} // namespace

Table GenerateTable(int rows, int columns, std::uint32_t seed)
{
    const TextList latin = {"ab", "ra", "ca", "dex", "lo", "mi", "nor", "pe", "qu", "st", "Tu", "Vi"};
    TextList cyrillic;
    for (const char* syllable : {"ко", "ра", "ст", "Мо", "ли", "пе", "ён", "ша", "ЩИ", "ду", "Ба", "ры"})
        cyrillic.push_back(FromUtf8(syllable));

    // The standard fixes this generator's sequence but not the results of its distributions, hence
    // the plain remainders above.
    std::mt19937 random(seed);
    Table table;
    GrowColumns(table, columns);
    GrowRows(table, rows);
    for (int c = 0; c < columns; ++c) {
        table.ColumnNames[c] = FromUtf8("Столбец ") + std::to_string(c + 1);
        table.ColumnFiles[c] = "bench-" + std::to_string(c + 1) + ".txt";
        table.ColumnWidths[c] = "120";
        // Columns draw in turn, so another row count changes the cells from the second column on.
        for (Text& cell : table.Cells[c])
            cell = RandomCell(random, latin, cyrillic);
    }
    ShowAllRows(table);
    return table;
}

} // namespace tabulari
