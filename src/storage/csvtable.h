// A table as CSV text for tools: RFC 4180 quoting, "\n" line ends, UTF-8.
#pragma once

#include "editor/table.h"

namespace tabulari {

// The column names, then one line per row; only the shown rows when `shownOnly`.
std::string CsvOfTable(const Table& table, bool shownOnly);

} // namespace tabulari
