/*
 * Puts rows of jobs and group headings in a grid view and checks which parts of it are painted
 * again after the model gets new rows. Event filters on the viewport and the scroll bars add up
 * the paint events. A test first shows a starting set of rows, which settles the view and clears
 * the counts, then sets new rows, settles again and compares the painted region with the bands of
 * rows it expects. Both the rows and the expected bands are written in short forms that the
 * fixture turns into model rows and pixels.
 */
#include "board/grid/GridView.h"
#include "board/grid/JobGridModel.h"
#include "jobs/TListJob.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

struct BookCells : JobGridCells {
    QString text(const SJob &, const TListJob &j, int kind) const override
    {
        if (kind == 1)
            return j.client;
        return QString::number(j.book);
    }
    QString heading(int kind) const override { return kind == 1 ? QStringLiteral("Client") : QStringLiteral("Job"); }
};

// What a widget was asked to paint.
class PaintCount : public QObject {
public:
    QRegion painted;
    int events = 0;
    // Adds up regions, so a spot painted twice shows in events but not in painted.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++events;
            painted += static_cast<QPaintEvent *>(e)->region();
        }
        // False passes the event on, so the widget still paints itself.
        return false;
    }
    void clear()
    {
        painted = {};
        events = 0;
    }
};

// A grid of 18-pixel rows, ten of them on screen and both scroll bars
// shown; its rows written "G1 101 102": a word starting with G is a group
// heading, a number a job.
class GridRepaint : public ::testing::Test {
protected:
    GridRepaint()
    {
        // Finds a job by its book number alone. The pointer handed out stays good while rows()
        // adds more jobs, since a std::map does not move its entries.
        model.setJobLookup([this](const JobKey &k) -> const TListJob * {
            const auto it = jobs.find(k.book);
            return it == jobs.end() ? nullptr : &it->second;
        });
        model.setColumns({{QStringLiteral("Job"), QStringLiteral("Job"), 0, true, 150},
                          {QStringLiteral("Client"), QStringLiteral("Client"), 1, true, 150}});
        view.reset(MakeGridView(nullptr, &model, Qt::white));
        view->verticalHeader()->setDefaultSectionSize(18);
        view->horizontalHeader()->hide();
        view->setColumnWidth(0, 150);
        view->setColumnWidth(1, 150);
        // With both bars kept on, a change in the number of rows cannot show or hide one and so
        // resize the viewport.
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view->viewport()->installEventFilter(&viewport);
        // Both bars share one counter, so a paint of either counts.
        view->verticalScrollBar()->installEventFilter(&bars);
        view->horizontalScrollBar()->installEventFilter(&bars);
    }

    // Also fills the jobs map that the model's lookup reads: "G1 101" gives a group heading G1,
    // then a job with book 101 and client "C101".
    std::vector<SJob> rows(const QString &text)
    {
        std::vector<SJob> out;
        for (const QString &w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (w.startsWith(QLatin1Char('G'))) {
                out.push_back(SJob::Group(w));
                continue;
            }
            SJob r;
            r.key = {w.toInt(), 1250101};
            jobs[r.key.book].book = r.key.book;
            // A client already set is kept, so a text a test has changed outlives the next call.
            if (jobs[r.key.book].client.isEmpty())
                jobs[r.key.book].client = QStringLiteral("C") + w;
            out.push_back(r);
        }
        return out;
    }
    // Both ends are included: books(101, 103) gives "101 102 103".
    static QString books(int from, int to)
    {
        QStringList out;
        for (int b = from; b <= to; ++b)
            out << QString::number(b);
        return out.join(QLatin1Char(' '));
    }
    // The second part of the key must be the one rows() uses, or no row would match.
    static QSet<JobKey> keys(const QList<int> &list)
    {
        QSet<JobKey> out;
        for (int b : list)
            out.insert({b, 1250101});
        return out;
    }
    // Lets the view lay out and paint what waits: its posted paints and
    // its layouts put off to the next turn.
    void settle()
    {
        // Several rounds, because work done in one can post more for the next.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            EXPECT_TRUE(corvane::test::turnsPass(1));
        }
    }
    // A failed ASSERT in here leaves only this method; the calling test goes on.
    void show(const QString &text)
    {
        model.setRows(rows(text), {});
        // Ten rows high inside the frame and the horizontal bar.
        view->resize(240, 180 + 2 * view->frameWidth() + view->horizontalScrollBar()->sizeHint().height());
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
        if (view->horizontalHeader()->isHidden()) {
            ASSERT_EQ(view->viewport()->height(), 180);
        }
        // Drops the paints of the first showing, so that a test counts just what its own change
        // causes.
        viewport.clear();
        bars.clear();
    }
    // The band of rows first..last (-1: none).
    QRegion band(int first, int last) const
    {
        if (first < 0)
            return {};
        // For example band(2, 5) starts at pixel 36 and is 4 * 18 = 72 high.
        return QRegion(0, first * 18, view->viewport()->width(), (last - first + 1) * 18);
    }

    // The order matters: the model points to the cells, and the view, declared after the model, is
    // destroyed before it.
    BookCells cells;
    JobGridModel model{&cells};
    std::map<int, TListJob> jobs;
    std::unique_ptr<QTableView> view;
    PaintCount viewport, bars;
};

}

TEST_F(GridRepaint, AChangeRepaintsOnlyTheRowsItTouchedOnScreen)
{
    const QString base = books(101, 130);
    // Of the base rows, jobs 101 to 110 are on screen as rows 0 to 9. When job 106 moves from row
    // 5 to row 2, jobs 103 to 105 each slip down one, so rows 2 to 5 are painted; job 109, changed
    // as well, is row 8.
    const struct {
        const char *what;
        QString before, after;
        QList<int> changed;
        int first, last; // the rows on screen painted again (-1: none)
        // False means the bars are not checked, not that they must be painted.
        bool barsStill;  // the scroll bars not painted
        int also = -1;   // a row apart from them painted again
    } cases[] = {
        {"one job changed in place", base, base, {104}, 3, 3, true},
        {"one shown and one hidden job changed", base, base, {103, 125}, 2, 2, true},
        {"nothing changed", base, base, {}, -1, -1, true},
        {"a job changed below the screen", base, base, {128}, -1, -1, true},
        {"two jobs swap below the screen", base, books(101, 124) + " 126 125 " + books(127, 130), {}, -1, -1, true},
        {"a job moves up on screen", base,
         "101 102 106 103 104 105 " + books(107, 130), {}, 2, 5, true},
        {"a moved job and another changed", base, "101 102 106 103 104 105 " + books(107, 130), {109}, 2, 5, true, 8},
        {"a job goes on screen", base, "101 102 103 " + books(105, 130), {}, 3, 9, false},
        {"a job comes below the screen", base, base + " 131", {131}, -1, -1, false},
        {"a group's caption changes", "G1 " + books(101, 129), "G2 " + books(101, 129), {}, 0, 0, true},
        {"more than half changed: all of it", books(101, 110), books(101, 110),
         {101, 102, 103, 104, 105, 106}, 0, 9, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        show(c.before);
        // The job data stays as it was; the keys passed here are what mark a job as changed.
        model.setRows(rows(c.after), keys(c.changed));
        settle();
        // An exact match, so painting too much fails as well as painting too little.
        EXPECT_EQ(viewport.painted, band(c.first, c.last) + band(c.also, c.also));
        if (c.barsStill) {
            EXPECT_EQ(bars.events, 0);
        }
        // Hidden so that the next case is shown and painted from the start.
        view->hide();
    }
}

TEST_F(GridRepaint, MovedRowsShowTheirNewPlaceAndText)
{
    show(books(101, 130));
    const auto rowText = [&](int row) {
        return view->model()->index(row, 0).data().toString();
    };
    // Set before the rows, so that the lookup already gives the new client when the view paints.
    jobs[109].client = QStringLiteral("changed");
    // Job 109 goes from row 8 to row 2 and jobs 103 to 108 each move down one, which makes rows 2
    // to 8.
    model.setRows(rows("101 102 109 103 104 105 106 107 108 " + books(110, 130)), keys({109}));
    settle();
    EXPECT_EQ(rowText(2), QStringLiteral("109"));
    EXPECT_EQ(viewport.painted, band(2, 8)) << "the rows from the moved job's new place to its old one";
    // What is on screen is what a whole repaint draws.
    const QImage kept = view->viewport()->grab().toImage();
    view->viewport()->update();
    settle();
    EXPECT_EQ(view->viewport()->grab().toImage(), kept);
}

TEST_F(GridRepaint, GroupCaptionsAreDrawnFromTheirKeptTextUntilTheyChange)
{
    show("G1 101 G2 102");
    // Cuts out the top 18 pixels, which is the first row and so the first group's heading.
    const auto shot = [&] { return view->viewport()->grab().toImage().copy(0, 0, 240, 18); };
    const QImage first = shot();
    EXPECT_EQ(shot(), first) << "drawn the same from the kept caption";
    model.setRows(rows("Gnext 101 G2 102"), {});
    settle();
    const QImage changed = shot();
    EXPECT_NE(changed, first) << "a changed caption is drawn anew";
    view->setColumnWidth(0, 20);
    view->setColumnWidth(1, 20);
    EXPECT_EQ(shot().copy(0, 0, 20, 18), changed.copy(0, 0, 20, 18)) << "across the row, whatever its columns";
}

TEST_F(GridRepaint, HeadingsStayUnpaintedWhileRowsMove)
{
    // Shown headings take height from the viewport, so show() skips its check for 180 pixels.
    view->horizontalHeader()->show();
    show(books(101, 130));
    PaintCount headings;
    // Installed after show(), so the first painting of the headings is not counted.
    view->horizontalHeader()->viewport()->installEventFilter(&headings);
    model.setRows(rows("102 101 " + books(103, 130)), {});
    settle();
    EXPECT_EQ(headings.events, 0);
    EXPECT_FALSE(viewport.painted.isEmpty()) << "the rows that moved";
    EXPECT_EQ(view->horizontalHeader()->count(), 2);

    model.setColumns({{QStringLiteral("Job"), QStringLiteral("Job"), 0, true, 150}});
    settle();
    EXPECT_GT(headings.events, 0) << "a change of columns draws the headings again";
    EXPECT_EQ(view->horizontalHeader()->count(), 1);
}

// Scrolled down, rows that come, go or move above the screen leave the rows
// on it where they are drawn: nothing on screen is painted again but what
// changed there.
TEST_F(GridRepaint, RowsComingAndGoingAboveTheScreenRepaintNothingOnIt)
{
    const QString base = books(101, 140);
    const struct {
        const char *what;
        QString after;
        int first, last; // the rows on screen painted again (-1: none)
    } cases[] = {
        {"two jobs come above", "98 99 " + base, -1, -1},
        {"a job goes above", "101 " + books(103, 140), -1, -1},
        {"a job moves from above to below the screen", "101 " + books(103, 135) + " 102 " + books(136, 140), -1, -1},
        {"a job comes above and another on screen", "99 " + books(101, 123) + " 999 " + books(124, 140), 3, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        show(base);
        // Brings job 121 to the top row, with 121 to 130 on screen. A job put in after 123
        // therefore lands on row 3 and pushes down the rows below it, giving 3 to 9.
        view->verticalScrollBar()->setValue(20);
        settle();
        // Scrolling paints too, and that must not count against the change of rows.
        viewport.clear();
        const QString top = view->model()->index(view->rowAt(0), 0).data().toString();
        model.setRows(rows(c.after), {});
        settle();
        EXPECT_EQ(viewport.painted, band(c.first, c.last));
        // Compares the job, not the row number: with two jobs added above, 121 goes from row 20 to
        // row 22 and the view has to scroll along.
        EXPECT_EQ(view->model()->index(view->rowAt(0), 0).data().toString(), top);
        view->hide();
    }
}
