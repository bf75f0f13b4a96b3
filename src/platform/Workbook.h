#pragma once

#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

// A spreadsheet built cell by cell and written as an .xlsx file, for the
// exports that the despatcher opens in a spreadsheet program. Rows and
// columns count from 0 (row 0, column 0 is cell A1); formulas use the
// spreadsheet's own A1 names, so row r is written r + 1 there.
namespace platform {

class Workbook {
public:
    explicit Workbook(QString sheetName = QStringLiteral("Sheet1"));
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    void setText(int row, int col, const QString &text, bool bold = false);
    void setNumber(int row, int col, double value, bool bold = false);
    // "=SUM(C2:C9)"; a sum over a range of this sheet also carries its value,
    // so readers that do not recalculate still show the total.
    void setFormula(int row, int col, const QString &formula, bool bold = false);
    // A text as if typed into the spreadsheet program: a number or a time
    // of day becomes a value (a time shown as typed), a text that starts
    // with an apostrophe stays text without it, anything else is text.
    // Dates ("7/1/21", "7/1") become dates too, read month first when asked.
    void setTyped(int row, int col, const QString &text, bool monthFirst = false);
    // The cell's font colour (0xRRGGBB).
    void setFontColour(int row, int col, int rgb);
    // Every cell of the column left-aligned (a cell aligned itself keeps its own).
    void setColumnLeft(int col);
    // A title: bold, 12 point, merged across firstCol to lastCol, centred.
    void setTitle(int row, int firstCol, int lastCol, const QString &text);
    // Bold over a range of one row, empty cells included.
    void setBold(int row, int firstCol, int lastCol);
    // Widths from the longest value of each column (titles spread over
    // several columns do not count), applied when saved.
    void fitColumns();
    // Replaces whatever path names, a link included, with the workbook.
    bool save(const QString &path, QString *error = nullptr);

    // "A" for 0, "Z" for 25, "AA" for 26.
    static QString columnName(int col);

private:
    // Writes the workbook into file; path names it in an error.
    bool write(const QString &file, const QString &path, QString *error) const;

    enum class Kind { Blank, Text, Number, Formula };
    enum class Align { Default, Left, Centre };
    struct Cell {
        Kind kind = Kind::Blank;
        QString text;
        double number = 0;
        bool bold = false;
        int size = 0; // 0: the sheet's default
        int fontColour = -1; // 0xRRGGBB; -1: the sheet's default
        Align align = Align::Default;
        QString numberFormat; // empty: general
    };
    struct Merge {
        int row, firstCol, lastCol;
    };

    Cell &cell(int row, int col);
    double formulaValue(const QString &formula) const;
    static QString shownText(const Cell &c);

    QString m_sheetName;
    std::map<std::pair<int, int>, Cell> m_cells;
    std::vector<Merge> m_merges;
    std::vector<int> m_leftColumns;
    bool m_fit = false;
};

}
