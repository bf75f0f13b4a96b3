/*
 * Gathers cells in memory and turns them into an .xlsx file through libxlsxwriter only when saved.
 * The setters fill m_cells, a map ordered by row and then column, and note merges and left-aligned
 * columns beside it. save has PrivateFolder supply a fresh file name, and write then goes through
 * the map once, working out formats, formula totals and column widths on the way, before it adds
 * the merges and sets the columns. The setters leave out cells outside the sheet without telling
 * the caller.
 */
#include "platform/Workbook.h"

#include "platform/PrivateFolder.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>

namespace platform {
namespace {

// The format's limits; a cell beyond them is not written.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;
// setText cuts a longer text to this length, counted in UTF-16 units.
constexpr int kMaxText = 32767;
constexpr double kMaxWidth = 255;

bool inSheet(int row, int col)
{
    return row >= 0 && row < kMaxRows && col >= 0 && col < kMaxCols;
}

// The spreadsheet's day 0, from which its dates count.
const QDate kDayZero(1899, 12, 30);

// Reads the letters as a number in base 26 whose digits run from 1 to 26, then takes off 1 to
// count from 0. "AA" gives 1 * 26 + 1 = 27, so 26.
int columnIndex(const QString &letters)
{
    int col = 0;
    for (const QChar ch : letters)
        col = col * 26 + (ch.toUpper().unicode() - 'A' + 1);
    return col - 1;
}

}

Workbook::Workbook(QString sheetName) : m_sheetName(std::move(sheetName)) {}

Workbook::~Workbook() = default;

QString Workbook::columnName(int col)
{
    QString name;
    // The inverse of columnIndex. As no letter stands for zero, 1 comes off before each division:
    // column 27 starts with n = 28, which gives B and leaves n = 1, which gives A, so "AB". A
    // negative column gives an empty name.
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar('A' + (n - 1) % 26));
    return name;
}

Workbook::Cell &Workbook::cell(int row, int col)
{
    // Makes a blank cell where there is none, so callers check inSheet first. A cell that was only
    // coloured or made bold is therefore in the map too, and is written as a formatted blank.
    return m_cells[{row, col}];
}

void Workbook::setText(int row, int col, const QString &text, bool bold)
{
    if (!inSheet(row, col))
        return;
    Cell &c = cell(row, col);
    c.kind = Kind::Text;
    c.text = text.left(kMaxText);
    // Bold only ever gets added: writing a cell again with bold false keeps what setBold or an
    // earlier call gave it.
    c.bold = c.bold || bold;
}

void Workbook::setNumber(int row, int col, double value, bool bold)
{
    if (!inSheet(row, col))
        return;
    Cell &c = cell(row, col);
    c.kind = Kind::Number;
    c.number = value;
    // An earlier text would otherwise be taken by shownText as the way the number was typed, and
    // give the column a wrong width.
    c.text.clear();
    c.bold = c.bold || bold;
}

// Tries a number, then a time, then a date, and falls back to setText with the text as given,
// blanks included. A pattern that matches but holds impossible values, such as 25:00, falls
// through in the same way. Where a value is recognised, the typed text is kept beside it for
// measuring the column.
void Workbook::setTyped(int row, int col, const QString &text, bool monthFirst)
{
    if (!inSheet(row, col))
        return;
    if (text.startsWith(QLatin1Char('\'')) || text.trimmed().isEmpty()) {
        setText(row, col, text.startsWith(QLatin1Char('\'')) ? text.mid(1) : text);
        return;
    }
    const QString t = text.trimmed();
    // Takes "5", "-5.", ".5" and "+1.25"; "1,000" and "1e5" do not match and stay text.
    static const QRegularExpression number(QStringLiteral(R"(^[-+]?(\d+\.?\d*|\.\d+)$)"));
    static const QRegularExpression time(QStringLiteral(R"(^(\d{1,2}):(\d{2})(:(\d{2}))?\s*([AaPp][Mm])?$)"));
    static const QRegularExpression date(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})(/(\d{2}|\d{4}))?$)"));
    Cell &c = cell(row, col);
    if (number.match(t).hasMatch()) {
        c.kind = Kind::Number;
        c.number = t.toDouble();
        c.text = t;
        return;
    }
    if (const QRegularExpressionMatch m = time.match(t); m.hasMatch()) {
        int h = m.captured(1).toInt();
        const int min = m.captured(2).toInt(), sec = m.captured(4).toInt();
        const QString ampm = m.captured(5).toLower();
        // With AM or PM the hour has to be 1 to 12. 99 fails the range check below, so "13:00 pm"
        // stays text.
        if (!ampm.isEmpty() && (h < 1 || h > 12))
            h = 99;
        if (ampm == QLatin1String("pm") && h < 12)
            h += 12;
        else if (ampm == QLatin1String("am") && h == 12)
            h = 0;
        if (h < 24 && min < 60 && sec < 60) {
            c.kind = Kind::Number;
            // A time of day is stored as a fraction of a day: "1:30 pm" is 48600 seconds of 86400,
            // so 0.5625. Without a number format the cell would show that fraction.
            c.number = (h * 3600 + min * 60 + sec) / 86400.0;
            c.text = t;
            c.numberFormat = QString::fromLatin1(!ampm.isEmpty() ? "h:mm AM/PM" : m.captured(4).isEmpty() ? "h:mm" : "h:mm:ss");
            return;
        }
    }
    if (const QRegularExpressionMatch m = date.match(t); m.hasMatch()) {
        const int a = m.captured(1).toInt(), b = m.captured(2).toInt();
        // A date without a year is taken in the current one, so the same "7/1" gives another value
        // next year.
        int year = m.captured(4).isEmpty() ? QDate::currentDate().year() : m.captured(4).toInt();
        // 29 becomes 2029 and 30 becomes 1930.
        if (m.captured(4).size() == 2)
            year += year < 30 ? 2000 : 1900; // as the spreadsheet program reads two-digit years
        // "7/1/21" is 1 July 2021, day 44378, when the month comes first, and otherwise 7 January
        // 2021, day 44203. A day the month lacks, such as 31/4 read day first, makes d invalid and
        // the text stays text.
        const QDate d(year, monthFirst ? a : b, monthFirst ? b : a);
        if (d.isValid()) {
            c.kind = Kind::Number;
            c.number = double(kDayZero.daysTo(d));
            c.text = t;
            c.numberFormat = QString::fromLatin1(monthFirst ? "m/d/yyyy" : "d/mm/yyyy");
            return;
        }
    }
    setText(row, col, text);
}

void Workbook::setFontColour(int row, int col, int rgb)
{
    if (inSheet(row, col))
        cell(row, col).fontColour = rgb;
}

void Workbook::setColumnLeft(int col)
{
    // A column may be given twice: write only looks columns up in this list, and its width map
    // holds each one once.
    if (col >= 0 && col < kMaxCols)
        m_leftColumns.push_back(col);
}

void Workbook::setFormula(int row, int col, const QString &formula, bool bold)
{
    if (!inSheet(row, col))
        return;
    Cell &c = cell(row, col);
    c.kind = Kind::Formula;
    c.text = formula;
    c.bold = c.bold || bold;
}

void Workbook::setTitle(int row, int firstCol, int lastCol, const QString &text)
{
    if (!inSheet(row, firstCol))
        return;
    setText(row, firstCol, text, true);
    cell(row, firstCol).size = 12;
    cell(row, firstCol).align = Align::Centre;
    // A title over a single column, or one whose last column lies outside the sheet, stays in its
    // first cell with no merge.
    if (lastCol > firstCol && lastCol < kMaxCols)
        m_merges.push_back({row, firstCol, lastCol});
}

void Workbook::setBold(int row, int firstCol, int lastCol)
{
    // Columns left of the sheet are skipped, and the loop ends at the sheet's right edge. A row
    // outside the sheet ends it at once.
    for (int col = std::max(firstCol, 0); col <= lastCol && inSheet(row, col); ++col)
        cell(row, col).bold = true;
}

void Workbook::fitColumns()
{
    // Only a flag: the widths are measured in write, so cells set after this call count as well.
    m_fit = true;
}

// Works out the total stored beside a formula. Only a single SUM over one range is understood, in
// either letter case and with or without the equals sign; any other formula gets 0.
double Workbook::formulaValue(const QString &formula) const
{
    static const QRegularExpression sum(QStringLiteral(R"(^=?\s*SUM\(\s*([A-Z]+)(\d+)\s*:\s*([A-Z]+)(\d+)\s*\)\s*$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = sum.match(formula);
    if (!m.hasMatch())
        return 0;
    // Turns A1 names into positions counted from 0: "C2:C9" is column 2, rows 1 to 8.
    const int c1 = columnIndex(m.captured(1)), c2 = columnIndex(m.captured(3));
    const int r1 = m.captured(2).toInt() - 1, r2 = m.captured(4).toInt() - 1;
    double total = 0;
    // Looks through the stored cells rather than the range, so a huge range costs no more than a
    // small one. min and max let the range be written from either corner.
    for (const auto &[at, c] : m_cells) {
        if (c.kind == Kind::Number && at.first >= std::min(r1, r2) && at.first <= std::max(r1, r2)
            && at.second >= std::min(c1, c2) && at.second <= std::max(c1, c2))
            total += c.number;
    }
    return total;
}

QString Workbook::shownText(const Cell &c)
{
    switch (c.kind) {
    case Kind::Text: return c.text;
    // The typed form comes first: "9:05" is 4 characters wide, while its value 0.378472222222222
    // would take 17.
    case Kind::Number: return c.text.isEmpty() ? QString::number(c.number, 'g', 15) : c.text;
    default: return QString();
    }
}

bool Workbook::save(const QString &path, QString *error)
{
    // Written afresh beside path, then renamed over it: never through a link
    // left under its name, and never seen half written.
    QString why;
    if (PrivateFolder::replaceFile(path, [&](const QString &fresh) { return write(fresh, path, &why); }, error))
        return true;
    // why is filled only when write itself failed; its reason then replaces the one from
    // replaceFile.
    if (error && !why.isEmpty())
        *error = why;
    return false;
}

// file is the fresh name being written and path the one the caller asked for, so errors name path.
bool Workbook::write(const QString &file, const QString &path, QString *error) const
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QByteArray fileName = QFile::encodeName(file);
    // Its parts wait in the same folder as the file, not in the shared one.
    QByteArray partsFolder = QFile::encodeName(QFileInfo(file).absolutePath());
    lxw_workbook_options options{};
    options.tmpdir = partsFolder.data();
    lxw_workbook *book = workbook_new_opt(fileName.constData(), &options);
    if (!book)
        return fail(QStringLiteral("Cannot create %1").arg(path));
    const QByteArray sheetName = m_sheetName.toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book, m_sheetName.isEmpty() ? nullptr : sheetName.constData());
    // The library refuses some names, such as one with a slash or of more than 31 characters. The
    // sheet then gets the library's default name.
    if (!sheet)
        sheet = workbook_add_worksheet(book, nullptr);

    const auto leftColumn = [this](int col) {
        return std::find(m_leftColumns.begin(), m_leftColumns.end(), col) != m_leftColumns.end();
    };
    std::map<QString, lxw_format *> formats;
    auto formatOf = [&](const Cell &c, int col) -> lxw_format * {
        // A cell's own alignment wins over its column's, so a centred title stays centred in a
        // left column.
        const Align align = c.align == Align::Default && leftColumn(col) ? Align::Left : c.align;
        if (!c.bold && c.size == 0 && c.fontColour < 0 && align == Align::Default && c.numberFormat.isEmpty())
            return nullptr;
        // Cells that look alike share one format in the file. The key holds everything the format
        // is built from, so a new style field in Cell belongs here as well as below. A title's key
        // is "1|12|-1|2|".
        const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                                .arg(int(c.bold))
                                .arg(c.size)
                                .arg(c.fontColour)
                                .arg(int(align))
                                .arg(c.numberFormat);
        // The reference points into the map, so assigning f below also stores the new format. The
        // book owns the formats; the map only points at them.
        lxw_format *&f = formats[key];
        if (!f) {
            f = workbook_add_format(book);
            if (c.bold)
                format_set_bold(f);
            if (c.size > 0)
                format_set_font_size(f, c.size);
            if (c.fontColour >= 0)
                format_set_font_color(f, lxw_color_t(c.fontColour));
            if (align == Align::Left)
                format_set_align(f, LXW_ALIGN_LEFT);
            else if (align == Align::Centre)
                format_set_align(f, LXW_ALIGN_CENTER);
            if (!c.numberFormat.isEmpty())
                format_set_num_format(f, c.numberFormat.toUtf8().constData());
        }
        return f;
    };

    auto merged = [this](int row, int col) {
        // True for every column a title spans. A value set in one of those cells is not written,
        // because the merge fills the whole range with the title's text.
        return std::any_of(m_merges.begin(), m_merges.end(), [&](const Merge &m) {
            return m.row == row && col >= m.firstCol && col <= m.lastCol;
        });
    };

    std::map<int, int> widths;
    for (const auto &[at, c] : m_cells) {
        const auto [row, col] = at;
        if (merged(row, col))
            continue; // written with its merge below
        lxw_format *f = formatOf(c, col);
        switch (c.kind) {
        case Kind::Blank: worksheet_write_blank(sheet, row, col, f); break;
        case Kind::Text: worksheet_write_string(sheet, row, col, c.text.toUtf8().constData(), f); break;
        case Kind::Number: worksheet_write_number(sheet, row, col, c.number, f); break;
        case Kind::Formula:
            worksheet_write_formula_num(sheet, row, col, c.text.toUtf8().constData(), f, formulaValue(c.text));
            break;
        }
        // shownText gives nothing for a formula, so the total is measured instead.
        const QString shown = c.kind == Kind::Formula ? QString::number(formulaValue(c.text), 'g', 15) : shownText(c);
        widths[col] = std::max(widths[col], int(shown.size()));
    }
    for (const Merge &m : m_merges) {
        const auto found = m_cells.find({m.row, m.firstCol});
        const Cell c = found == m_cells.end() ? Cell() : found->second;
        worksheet_merge_range(sheet, m.row, m.firstCol, m.row, m.lastCol, c.text.toUtf8().constData(), formatOf(c, m.firstCol));
    }
    // The left columns carry their alignment for cells written later too.
    lxw_format *left = nullptr;
    if (!m_leftColumns.empty()) {
        left = workbook_add_format(book);
        format_set_align(left, LXW_ALIGN_LEFT);
    }
    std::map<int, double> columnWidths;
    // Two characters of room are added: a longest value of 8 gives a width of 10. Columns holding
    // only blank cells keep the default width.
    if (m_fit)
        for (const auto &[col, chars] : widths)
            if (chars > 0)
                columnWidths[col] = std::min(kMaxWidth, chars + 2.0);
    // The library sets a column's width and format in one call, so a left column with no fitted
    // width needs the default one. try_emplace leaves a fitted width alone.
    for (int col : m_leftColumns)
        columnWidths.try_emplace(col, LXW_DEF_COL_WIDTH);
    for (const auto &[col, width] : columnWidths)
        worksheet_set_column(sheet, col, col, width, leftColumn(col) ? left : nullptr);

    // The library puts the file together here and frees book with its sheet and formats, so none
    // of them may be used afterwards. Errors of the disk come out at this call.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR)
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, QString::fromUtf8(lxw_strerror(result))));
    return true;
}

}
