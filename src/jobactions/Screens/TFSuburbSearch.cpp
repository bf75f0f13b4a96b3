/*
 * Offers suburbs in a drop-down grid and hands the accepted one to a callback. The rows come from
 * mySuburbList(), which SetMySuburbList fills and SortSuburbs orders; the grid must be refilled
 * after each reload or sort, or row numbers stop matching suburbs. InitSearch sets the company,
 * the callback and name order, and has to run first. RunSearch then follows the text of an edit,
 * and AcceptSelection passes on the suburb at the selected row.
 */
#include "jobactions/Screens/TFSuburbSearch.h"

#include "jobactions/PickerRules.h"
#include "jobs/Suburbs.h"
#include "link/LayoutOptions.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>

TFSuburbSearch *FSuburbSearch = nullptr;

TFSuburbSearch::TFSuburbSearch(QWidget *parent)
    : TDropDownPicker(QSize(207, ListHeight), parent)
{
}

void TFSuburbSearch::InitSearch(int company, bool forceValidSelection, PSuburbSearchCallback callback)
{
    comp = company;
    forceValid = forceValidSelection;
    scallback = std::move(callback);
    allSuburbs = false;
    SetMySuburbList(comp, false);
    SortSuburbs(comp, 0);
    postcodeSearch = false;
    setColumnWidths();
    RePopulateGrid();
}

void TFSuburbSearch::setColumnWidths()
{
    // A grid 210 wide gives columns of 150 and 50.
    const int w = StringGrid->width() - 10;
    StringGrid->setColumnWidth(0, int(w * 0.75));
    StringGrid->setColumnWidth(1, int(w * 0.25));
}

// The list order and postcodeSearch change together, because search() picks its matching rule by
// the flag. When the mode is already right, nothing is sorted again.
void TFSuburbSearch::SetPostcodeSearch()
{
    if (postcodeSearch)
        return;
    postcodeSearch = true;
    SortSuburbs(comp, 1);
    RePopulateGrid();
}

void TFSuburbSearch::SetNameSearch()
{
    if (!postcodeSearch)
        return;
    postcodeSearch = false;
    SortSuburbs(comp, 0);
    RePopulateGrid();
}

void TFSuburbSearch::RePopulateGrid()
{
    const QList<const TSuburb *> &list = mySuburbList();
    // The row number is kept, not the suburb: after a sort the same row can hold another one. A
    // number past the new end falls back to row 0.
    const int keep = selectedRow();
    StringGrid->setRowCount(int(list.size()));
    for (int i = 0; i < int(list.size()); ++i) {
        const TSuburb &s = *list[i];
        setCell(i, 0, s.name);
        if (__global_usa)
            setCell(i, 1, s.abbrev);
        else
            setCell(i, 1, s.postcode == 0 ? QString() : QString::number(s.postcode));
    }
    selectRow(keep >= 0 && keep < int(list.size()) ? keep : 0);
}

QString TFSuburbSearch::setListMode(const QString &text)
{
    const SuburbSearchText t = ReadSuburbSearchText(text);
    // The list is loaded again only when the text switches between the two list modes; a reload is
    // then sorted in the order now in use.
    if (t.allSuburbs != allSuburbs) {
        allSuburbs = t.allSuburbs;
        SetMySuburbList(comp, allSuburbs);
        SortSuburbs(comp, postcodeSearch ? 1 : 0);
        RePopulateGrid();
    }
    return t.match;
}

void TFSuburbSearch::search(const QString &match)
{
    const QList<const TSuburb *> &list = mySuburbList();
    const int count = int(list.size());
    if (postcodeSearch) {
        bool ok = false;
        const int p = match.trimmed().toInt(&ok);
        if (__global_usa) {
            // Under the US option the order is by abbreviation text.
            selectRow(TypeAheadRow(selectedRow(), count, match, [&list](int i) { return list[i]->abbrev; }, false));
            return;
        }
        // Text that is no whole number searches as postcode 0.
        selectRow(PostcodeAheadRow(selectedRow(), count, ok ? p : 0, [&list](int i) { return list[i]->postcode; }));
        return;
    }
    selectRow(TypeAheadRow(selectedRow(), count, match, [&list](int i) { return list[i]->name; }, false));
}

void TFSuburbSearch::RunSearch(QLineEdit *edit)
{
    if (!isVisible()) {
        showUnder(edit);
        const QString m = setListMode(edit->text());
        if (mySuburbList().isEmpty())
            SetMySuburbList(comp, allSuburbs);
        RePopulateGrid();
        const QList<const TSuburb *> &list = mySuburbList();
        const int row = selectedRow();
        // With forceValid, a selected suburb that already begins with the text stays selected:
        // "new" keeps a row named Newtown, with no new search.
        if (forceValid && !m.isEmpty() && row >= 0 && row < int(list.size())
            && CompareAsciiNoCase(list[row]->name.left(m.size()), m) == 0)
            return;
        setColumnWidths();
        if (!edit->text().trimmed().isEmpty())
            search(m);
        return;
    }
    const QString m = setListMode(edit->text());
    if (edit->text().trimmed().isEmpty())
        return;
    search(m);
}

const TSuburb *TFSuburbSearch::selectedSuburb() const
{
    const QList<const TSuburb *> &list = mySuburbList();
    const int row = selectedRow();
    return row >= 0 && row < int(list.size()) ? list[row] : nullptr;
}

bool TFSuburbSearch::highlightMatches(const QString &text) const
{
    const TSuburb *s = selectedSuburb();
    return s && MatchSuburbText(text, s->name, s->postcode, postcodeSearch) != SuburbMatch::None;
}

void TFSuburbSearch::AcceptSelection()
{
    // With the shared list empty there is no suburb to hand back. The
    // callback may close the owner and let this pop-up go with it.
    const QPointer<TFSuburbSearch> self(this);
    if (scallback)
        if (const TSuburb *s = selectedSuburb())
            scallback(MyControl, *s);
    if (self)
        HideSearch();
}
