/*
 * Fills a Workbook, saves it and reads the file back with readXlsx, so that the checks fall on
 * what was written. Workbook counts rows and columns from 0, while a cell's reference counts rows
 * from 1 and names columns by letters, so row 3, column 2 is C4. The widths read back are numbered
 * from 1 for column A.
 */
#include "platform/Workbook.h"

#include "support/XlsxReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;
using corvane::test::readXlsx;

TEST(Workbook, ColumnNames)
{
    // The letters count in 26s without a zero: 26 one-letter names come first, then 26 x 26 = 676
    // of two letters, so 702 is the first with three.
    const std::pair<int, const char *> cases[] = {{0, "A"}, {9, "J"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto &[col, name] : cases)
        EXPECT_EQ(Workbook::columnName(col), QLatin1String(name)) << col;
}

TEST(Workbook, WritesCellsFormatsAndWidths)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("work.xlsx"));
    Workbook book(QStringLiteral("Allocated"));
    // Row 0, columns 0 to 9, which becomes the merge A1:J1.
    book.setTitle(0, 0, 9, QStringLiteral("12 Fred Bloggs, a title far longer than any column"));
    book.setText(2, 1, QStringLiteral("Job No"));
    book.setText(2, 2, QStringLiteral("Pcs"));
    // Columns 0 to 3 of row 2 are A3 to D3, of which A3 and D3 hold no text.
    book.setBold(2, 0, 3);
    book.setText(3, 1, QStringLiteral("Smith & Sons <Pty> \"Ltd\""));
    book.setNumber(3, 2, 3);
    book.setNumber(4, 2, 4.5);
    book.setText(5, 1, QStringLiteral("Ünïcode €"));
    // The file holds the formula without its "=". Its value is worked out on saving: the heading
    // in C3 adds nothing, and 3 + 4.5 gives 7.5.
    book.setFormula(6, 2, QStringLiteral("=SUM(C2:C6)"));
    book.setFormula(6, 3, QStringLiteral("=C7*2"), true);
    book.fitColumns();
    QString error;
    ASSERT_TRUE(book.save(path, &error)) << error.toStdString();

    const auto sheet = readXlsx(path);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.name, QStringLiteral("Allocated"));
    EXPECT_EQ(sheet.text("A1"), QStringLiteral("12 Fred Bloggs, a title far longer than any column"));
    EXPECT_TRUE(sheet.cells["A1"].bold);
    EXPECT_EQ(sheet.cells["A1"].size, 12);
    EXPECT_EQ(sheet.merges, QStringList{"A1:J1"});

    for (const char *ref : {"A3", "B3", "C3", "D3"})
        EXPECT_TRUE(sheet.cells[ref].bold) << ref;
    EXPECT_TRUE(sheet.has("A3")) << "bold reaches empty cells of the range";
    EXPECT_FALSE(sheet.cells["B4"].bold);
    EXPECT_EQ(sheet.text("B4"), QStringLiteral("Smith & Sons <Pty> \"Ltd\""));
    EXPECT_EQ(sheet.text("C4"), QStringLiteral("3"));
    EXPECT_EQ(sheet.text("C5"), QStringLiteral("4.5"));
    EXPECT_EQ(sheet.text("B6"), QStringLiteral("Ünïcode €"));

    EXPECT_EQ(sheet.cells["C7"].formula, QStringLiteral("SUM(C2:C6)"));
    EXPECT_EQ(sheet.text("C7"), QStringLiteral("7.5")) << "the sum carries its value";
    EXPECT_EQ(sheet.cells["D7"].formula, QStringLiteral("C7*2"));
    EXPECT_TRUE(sheet.cells["D7"].bold);

    // The title spans its merge and does not widen column A; B fits its longest text.
    EXPECT_FALSE(sheet.widths.contains(1));
    // The text has 24 characters, so the width must lie from 24 to below 40.
    EXPECT_GE(sheet.widths.value(2), QStringLiteral("Smith & Sons <Pty> \"Ltd\"").size());
    EXPECT_LT(sheet.widths.value(2), 40);
    EXPECT_GE(sheet.widths.value(3), 3);
}

TEST(Workbook, UnfittedColumnsKeepTheirWidthAndOutsideCellsAreIgnored)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.xlsx"));
    Workbook book;
    book.setText(0, 0, QStringLiteral("a long piece of text"));
    // Row -1 and column 20000 lie outside a sheet, whose columns end at 16,384. Both calls are
    // dropped without an error, which leaves A1 as the one cell.
    book.setText(-1, 0, QStringLiteral("before the sheet"));
    book.setNumber(0, 20000, 1);
    ASSERT_TRUE(book.save(path));
    const auto sheet = readXlsx(path);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.name, QStringLiteral("Sheet1"));
    EXPECT_EQ(sheet.cells.size(), 1);
    EXPECT_TRUE(sheet.widths.isEmpty());
}

TEST(Workbook, SaveFailureIsReported)
{
    QTemporaryDir dir;
    Workbook book;
    book.setText(0, 0, QStringLiteral("x"));
    QString error;
    // save() does not make missing folders, so this path cannot be written.
    EXPECT_FALSE(book.save(dir.filePath(QStringLiteral("no/such/folder/book.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
}
