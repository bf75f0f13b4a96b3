// The grid layer's column widths: design widths from the grid's fonts, and
// the spare width of a grid wider than its columns.
#include "board/grid/ColumnFit.h"
#include "board/grid/ColumnStretch.h"
#include "board/grid/GridView.h"
#include "board/grid/JobGridModel.h"
#include "support/TestMain.h"

#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives a heading for kind 1 alone and no cell text, so a test can tell this heading from the
// texts held in the column table.
struct HeadingCells : JobGridCells {
    QString text(const SJob &, const TListJob &, int) const override { return {}; }
    QString heading(int kind) const override { return kind == 1 ? QStringLiteral("Minutes Left On Job") : QString(); }
};

// The bounds are measured with the same metrics that are passed in, so the test holds whichever
// font the machine puts in place of Tahoma.
TEST(ColumnFitTest, DesignWidthFitsHeadingAndSampleAndKeepsTheTablesWidth)
{
    const QFontMetrics fm(QFont(QStringLiteral("Tahoma"), 9));
    const QString suburb = SampleText(ColumnSample::Suburb);
    struct Case {
        int table;
        const char *heading;
        ColumnSample sample;
        int atLeast;
    };
    const int headingWide = fm.horizontalAdvance(QStringLiteral("Despatch Note"));
    const int suburbWide = fm.horizontalAdvance(suburb);
    for (const Case &c : {Case{40, "Despatch Note", ColumnSample::Icons, headingWide + 8},
                          Case{40, "To", ColumnSample::Suburb, suburbWide + 8},
                          Case{300, "To", ColumnSample::Suburb, 300},
                          Case{40, "", ColumnSample::Icons, 40}}) {
        const int w = ColumnDesignWidth(c.table, QString::fromLatin1(c.heading), c.sample, fm, fm);
        EXPECT_GE(w, c.atLeast) << c.heading;
        EXPECT_GE(w, c.table) << c.heading;
    }
    // The loop above sets only lower bounds; this pins the exact width, so a picture column with
    // no heading gains no padding.
    EXPECT_EQ(ColumnDesignWidth(40, QString(), ColumnSample::Icons, fm, fm), 40) << "pictures keep the table's width";
}

TEST(ColumnFitTest, TheHeadingIsTheOneTheGridDraws)
{
    HeadingCells cells;
    JobGridModel model(&cells);
    QTableView *view = MakeGridView(nullptr, &model, QColor());
    // Declared after the model and the cells, so the view is destroyed before what it points to.
    std::unique_ptr<QTableView> owner(view);
    // Times Up is shorter than the heading HeadingCells returns for kind 1, so fitting that text
    // could leave the column too narrow.
    std::vector<TZELColumn> table{{QStringLiteral("Minutes Left On Job"), QStringLiteral("Times Up"), 1, true, 40}};
    FitDesignWidths(table, view);
    QFont bold = view->horizontalHeader()->font();
    bold.setBold(true);
    EXPECT_GE(table[0].width, QFontMetrics(bold).horizontalAdvance(QStringLiteral("Minutes Left On Job")) + 8);
}

// A grid over columns of (name, width), shown width pixels wide.
class StretchFixture : public ::testing::Test {
protected:
    // The stretch is installed while the model has no columns yet, so it has to pick its column
    // and learn the widths as they arrive. A second call replaces the view but keeps the model.
    void open(std::vector<std::pair<const char *, int>> cols, int width)
    {
        std::vector<TZELColumn> columns;
        // The size is read before the push, so the kinds run 0, 1, 2 in column order.
        for (const auto &[name, w] : cols)
            columns.push_back({QString::fromLatin1(name), QString::fromLatin1(name), int(columns.size()), true, w});
        view = std::make_unique<QTableView>();
        view->setModel(&model);
        ColumnStretch::install(view.get());
        model.setColumns(columns);
        for (size_t i = 0; i < columns.size(); ++i)
            view->setColumnWidth(int(i), columns[i].width);
        view->resize(width, 200);
        view->show();
    }
    // Zero when the columns exactly fill the viewport, negative when they are wider than it.
    int spare() const { return view->viewport()->width() - view->horizontalHeader()->length(); }

    HeadingCells cells;
    JobGridModel model{&cells};
    std::unique_ptr<QTableView> view;
};

TEST_F(StretchFixture, TheTextColumnTakesTheSpareWidth)
{
    struct Case {
        const char *what;
        std::vector<std::pair<const char *, int>> cols;
        int stretched;
    };
    // In the second case From Company is widest at 200 but is a name, so Despatch Note at 150
    // beats From Address at 100 and section 2 stretches.
    const Case cases[] = {
        {"the address", {{"Job Number", 60}, {"From Address", 100}, {"Client", 50}}, 1},
        {"the widest free text before a name",
         {{"From Company", 200}, {"From Address", 100}, {"Despatch Note", 150}, {"Client", 50}}, 2},
        {"a name when there is no free text", {{"Job Number", 60}, {"Driver Name", 90}, {"Client", 50}}, 1},
        {"else the last column", {{"Job Number", 60}, {"Client", 50}, {"Ready Time", 70}}, 2},
    };
    for (const Case &c : cases) {
        open(c.cols, 700);
        ColumnStretch *s = ColumnStretch::install(view.get());
        EXPECT_EQ(s->stretchSection(), c.stretched) << c.what;
        EXPECT_EQ(spare(), 0) << c.what;
        // The column is shown wider, yet the width it was given is still remembered as its own.
        EXPECT_EQ(ColumnStretch::ownWidth(view.get(), c.stretched), c.cols[size_t(c.stretched)].second) << c.what;
        for (int i = 0; i < int(c.cols.size()); ++i) {
            if (i != c.stretched) {
                EXPECT_EQ(view->columnWidth(i), c.cols[size_t(i)].second) << c.what;
            }
        }
    }
}

TEST_F(StretchFixture, TheSpareFollowsTheGridAndTheOtherColumns)
{
    open({{"Job Number", 60}, {"From Address", 100}, {"Client", 50}}, 700);
    // Another column dragged wider takes room from the spare.
    view->setColumnWidth(0, 160);
    EXPECT_EQ(spare(), 0);
    // The other two columns now take 160 + 50 = 210.
    EXPECT_EQ(view->columnWidth(1), view->viewport()->width() - 210);
    // A grid narrower than its columns: the text column at its own width.
    view->resize(250, 200);
    // 160 + 100 + 50 = 310 does not fit in 250, so nothing is spare and the columns overflow.
    EXPECT_EQ(view->columnWidth(1), 100);
    // The text column dragged: that is its own width from now on.
    view->setColumnWidth(1, 30);
    EXPECT_EQ(ColumnStretch::ownWidth(view.get(), 1), 30);
    // The own widths now come to 30 + 210 = 240, so the column is shown wider than the 30 just
    // set.
    EXPECT_EQ(view->columnWidth(1), view->viewport()->width() - 210) << "fills the narrow grid";
    view->resize(1000, 200);
    EXPECT_EQ(spare(), 0);

    open({{"Contact Status", 40}}, 700);
    // The fall back to the last column does not extend to pictures: -1 means no section stretches
    // and the spare width stays empty.
    EXPECT_EQ(ColumnStretch::install(view.get())->stretchSection(), -1);
    EXPECT_EQ(view->columnWidth(0), 40) << "a column of pictures keeps its width";
}

}
