/*
 * Fills a two-column drop-down with a caller's rates, moves the highlight as text is typed, and
 * hands the chosen rate to a callback. InitSearch has to come first, because it sorts the caller's
 * vector and keeps a pointer to it. RunSearch and AcceptSelection then read rates through that
 * pointer by grid row, so row and vector index must stay equal while the popup is in use.
 */
#include "jobactions/Screens/TFRateSearch.h"

#include "jobactions/PickerRules.h"

#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

TFRateSearch::TFRateSearch(QWidget *parent)
    : TDropDownPicker(QSize(288, 141), parent)
{
    setEnterTakesMatch(true);
}

bool TFRateSearch::CompareRates(const TRate &a, const TRate &b)
{
    return CompareAsciiNoCase(a.code, b.code) < 0;
}

void TFRateSearch::InitSearch(bool forceValidSelection, std::vector<TRate> &rl, PRateSearchCallback callback)
{
    forceValid = forceValidSelection;
    ratelist = &rl;
    scallback = std::move(callback);
    // The sort must precede the fill below, which copies the vector row by row; rates with equal
    // codes keep the caller's order.
    std::stable_sort(rl.begin(), rl.end(), CompareRates);
    StringGrid->setRowCount(int(rl.size()));
    setColumnWidths();
    for (int i = 0; i < int(rl.size()); ++i) {
        setCell(i, 0, rl[std::size_t(i)].code);
        setCell(i, 1, rl[std::size_t(i)].desc);
    }
    selectRow(0);
}

void TFRateSearch::setColumnWidths()
{
    // A width of 288 leaves 278, split into 41 and 236 after truncation.
    const int w = StringGrid->width() - 10;
    StringGrid->setColumnWidth(0, int(w * 0.15));
    StringGrid->setColumnWidth(1, int(w * 0.85));
}

void TFRateSearch::RunSearch(QLineEdit *edit)
{
    // The first character typed opens the list and searches at once: the
    // highlight always follows what is typed.
    if (!isVisible())
        showUnder(edit);
    if (!ratelist)
        return;
    const std::vector<TRate> &rates = *ratelist;
    selectRow(TypeAheadRow(selectedRow(), int(rates.size()), edit->text(),
                           [&rates](int i) { return rates[std::size_t(i)].code; }, true));
}

bool TFRateSearch::highlightMatches(const QString &text) const
{
    const int row = selectedRow();
    if (!ratelist || row < 0 || row >= int(ratelist->size()) || text.trimmed().isEmpty())
        return false;
    const QString code = (*ratelist)[std::size_t(row)].code;
    // Compares as many characters as were typed, so "12" matches the code "120".
    return CompareAsciiNoCase(code.left(text.trimmed().size()), text.trimmed()) == 0;
}

void TFRateSearch::AcceptSelection()
{
    if (!scallback) {
        HideSearch();
        return;
    }
    // An empty list, or no row chosen, has nothing to hand back.
    const int row = selectedRow();
    if (!ratelist || row < 0 || row >= int(ratelist->size()))
        return;
    scallback(MyControl, (*ratelist)[std::size_t(row)]);
}
