// Reference tables for the benchmarks: rows of mixed Cyrillic and Latin texts, the same for the same seed.
#pragma once

#include <cstdint>

#include "core/storage/table.h"

namespace tabulari {

// `rows` rows by `columns` columns named "Столбец 1", … with method 1 file names "bench-1.txt", … and
// width "120". Cells are one to four words of Latin or Cyrillic syllables, some numbers, some empty, and
// repeat often enough for duplicates to find some.
Table GenerateTable(int rows, int columns = 8, std::uint32_t seed = 1);

} // namespace tabulari
