// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whether the lines of a method 1 or 2 main file are read whole: a line that is no header or record line
// the reader can take apart, or one with attributes it does not keep, would be lost on the next write.
#pragma once

#include <string_view>

#include "core/storage/tablereading.h"

namespace tabulari {

// The 0-based column whose record attribute name ("поле" and its number, three digits at least) is `name`,
// blind to case; -1 for any other name.
long FieldColumn(std::string_view name);

// What a main file's line is to the reader that keeps only what it can write back.
enum class LineFit {
    Whole,     // every byte of it is kept in the table
    Stray,     // it is no such line, or holds what the table does not keep
    EndsEarly, // it ends before its closing ">": a line cut short
};

// A header line: "<Поле" and the attributes название, файл and ширина (each at most once, any letter case,
// in double quotes or apostrophes), then ">".
LineFit FitOfHeaderLine(std::string_view line);
// A record line of a table of `columns` columns: "<Запись" and an attribute поле000 ... per column (each
// at most once), then ">".
LineFit FitOfRecordLine(std::string_view line, int columns);

// The verdict on a main file's lines, given in file order.
class TagLinesVerdict
{
public:
    // A line before the first record line; one that ends early is only a stray line.
    void Header(std::string_view line);
    // A record line of a table of `columns` columns.
    void Record(std::string_view line, int columns);
    // A line that the method does not read at all (a record line of a method 1 main file).
    void Unread(std::string_view line);
    // The verdict; a last record line that ends early is a record cut short.
    TableReading Finish();

private:
    void Note(std::string_view line, LineFit fit);

    TableReading reading_;
    std::size_t number_ = 0;
    bool lastEndsEarly_ = false;
};

} // namespace tabulari
