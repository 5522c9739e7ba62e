// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What tabulari-cli says of a reading, part by part and in the windows' order.
#include "cli/readingnotes.h"

#include <gtest/gtest.h>

#include "testing/fullreading.h"

namespace tabulari::cli {
namespace {

using Notes = std::vector<std::string>;

TEST(ReadingNotes, EveryPartOfAReadingIsToldInItsOwnAccountAndOrder)
{
    const TableReading reading = FullReading();
    EXPECT_EQ(
        UnreadNotes(reading),
        (Notes{
            "2 lines are no header or record line and not read (the first, line 5: \"stray\")",
            "3 zero bytes: the text after each, to the end of its 61440-byte block, was not read",
            "the last record is cut short and was not read whole",
            "4 column files could not be read (the first: c1.txt)",
            "the file is no workbook: it has no Workbook or no Worksheet element",
            "the file declares the encoding \"koi8\", which the reader does not know: nothing was read",
            "the workbook ends inside a cell's text, which was not read",
            "the file is no well-formed XML from line 13, column 14 on (junk): nothing after it was read",
            "12 pieces of markup could not be read (the first: \"<x>\")",
            "18 zero characters dropped",
            "the file ends inside a quoted field, whose text to the end was read as that field",
        }));
    EXPECT_EQ(UnkeptNotes(reading), (Notes{
                                        "2 other worksheets were not read",
                                        "7 characters that Windows-1251 cannot hold read as \"?\"",
                                        "8 formulas read as its result only",
                                        "9 merged cells read as one cell",
                                        "10 cells of a type other than text read as text",
                                        "11 styles not read",
                                        "15 line breaks inside cells read as blanks",
                                        "16 cells placed over by another through ss:Index",
                                        "17 control characters that XML cannot hold written as \"?\"",
                                    }));
    EXPECT_EQ(ReshapeNotes(reading),
              (Notes{
                  "19 rows have more fields than the first row and added columns (the first, row 20)",
              }));
}

TEST(ReadingNotes, AReadingWholeAndKeptIsToldNothing)
{
    const TableReading reading;
    EXPECT_TRUE(UnreadNotes(reading).empty());
    EXPECT_TRUE(UnkeptNotes(reading).empty());
    EXPECT_TRUE(ReshapeNotes(reading).empty());
}

TEST(ReadingNotes, OneOfAThingIsToldInTheSingular)
{
    TableReading reading;
    reading.strayLines = 1;
    reading.lineBreaks = 1;
    reading.cut = TableReading::Cut::InTag;
    EXPECT_EQ(UnreadNotes(reading),
              (Notes{
                  "1 line is no header or record line and not read (the first, line 0: \"\")",
                  "the workbook ends inside a tag",
              }));
    EXPECT_EQ(UnkeptNotes(reading), (Notes{
                                        "1 line break inside a cell read as a blank",
                                    }));
    reading.cut = TableReading::Cut::BeforeEnd;
    EXPECT_EQ(UnreadNotes(reading).back(), "the workbook ends before its closing </Workbook> tag");
}

} // namespace
} // namespace tabulari::cli
