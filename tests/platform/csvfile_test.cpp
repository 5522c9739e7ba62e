// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/csvfile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include "platform/qtext.h"
#include "platform/safewrite.h"

namespace tabulari {
namespace {

class CsvFile : public ::testing::Test
{
protected:
    Text Put(const char* name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return FromQString(dir.filePath(name));
    }
    QByteArray Bytes(const char* name)
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

// A file larger than the bytes looked at: a letter cut by their end does not make its UTF-8 look like
// another encoding, and the last row they cut is not taken for the separator.
TEST_F(CsvFile, FindsTheChoicesFromTheFirstBytes)
{
    QByteArray csv = "Имя;Город\n";
    while (csv.size() < static_cast<qsizetype>(kCsvLookBytes) - 1)
        csv += "Иван;Тула\n";
    csv = csv.left(static_cast<qsizetype>(kCsvLookBytes) - 1) + "Ж,,,,,,,,,;;\n";
    ASSERT_EQ(static_cast<unsigned char>(csv[static_cast<qsizetype>(kCsvLookBytes) - 1]), 0xD0);
    CsvChoices choices;
    ASSERT_TRUE(DetectCsvFile(Put("big.csv", csv), choices));
    EXPECT_EQ(choices.encoding, TextEncoding::Utf8);
    EXPECT_EQ(choices.separator, ';');
    EXPECT_TRUE(choices.header);

    ASSERT_TRUE(DetectCsvFile(Put("big.csv", csv), choices, TextEncoding::Windows1251, ','));
    EXPECT_EQ(choices.encoding, TextEncoding::Windows1251);
    EXPECT_EQ(choices.separator, ',');
    EXPECT_EQ(DetectCsvFile(FromQString(dir.filePath("none.csv")), choices).Reason(), "no such file");
}

TEST_F(CsvFile, ReadsBlockByBlockWithProgressThatCanStop)
{
    QByteArray csv = "a,b\n";
    while (csv.size() < 3 << 20)
        csv += "\"x,\"\"y\"\"\",Тула\n";
    const Text path = Put("rows.csv", csv);
    const CsvChoices choices{TextEncoding::Utf8, ',', true};
    Table table;
    TableReading reading;
    ASSERT_TRUE(ReadCsvFile(table, path, choices, reading));
    EXPECT_TRUE(reading.ReadWhole());
    ASSERT_EQ(table.columnCount, 2);
    EXPECT_EQ(table.rowCount, static_cast<int>(csv.count('\n')) - 1);
    EXPECT_EQ(table.cells[0].back(), "x,\"y\"");
    EXPECT_EQ(table.cells[1].back(), "\xD2\xF3\xEB\xE0");

    std::vector<std::int64_t> heard;
    ASSERT_TRUE(ReadCsvFile(table, path, choices, reading, [&](std::int64_t done, std::int64_t whole) {
        EXPECT_EQ(whole, csv.size());
        heard.push_back(done);
        return false;
    }));
    EXPECT_TRUE(reading.stopped);
    EXPECT_EQ(heard, std::vector<std::int64_t>{1 << 20});
    EXPECT_LT(table.rowCount, static_cast<int>(csv.count('\n')) - 1);

    Table preview;
    ASSERT_TRUE(PreviewCsvFile(path, choices, 3, preview));
    EXPECT_EQ(preview.rowCount, 3);
    EXPECT_EQ(preview.columnNames, (TextList{"a", "b"}));
}

qint64 FailingWrite(QIODevice&, const char*, qint64)
{
    return -1;
}

TEST_F(CsvFile, WritesTheTableAsCsvOrLeavesTheOldFile)
{
    Table table;
    TableReading reading;
    const Text source = Put("in.csv", "Город;Улица\r\nТула;\"Мира, 5\"\r\n");
    ASSERT_TRUE(ReadCsvFile(table, source, {TextEncoding::Utf8, ';', true}, reading));
    const Text out = Put("out.csv", "old");
    SetBlockWriter(&FailingWrite);
    EXPECT_FALSE(WriteCsvFile(table, out));
    SetBlockWriter(nullptr);
    EXPECT_EQ(Bytes("out.csv"), "old");
    ASSERT_TRUE(WriteCsvFile(table, out));
    EXPECT_EQ(Bytes("out.csv"), "Город,Улица\nТула,\"Мира, 5\"\n");
}

} // namespace
} // namespace tabulari
