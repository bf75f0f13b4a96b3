/*
 * Checks the texts that job grid cells show, using jobs filled in by hand and no grid. One test
 * compares the two rules that lower-case a text for an advance booking, the other asks the
 * allocated and unallocated panels for the same fields through their own column numbers. Both walk
 * a table and attach the row's label or column number to a failure.
 */
#include "board/Frames/AllocatedCells.h"
#include "board/Frames/AllocatedColumns.h"
#include "board/Frames/UnallocatedCells.h"
#include "board/Frames/UnallocatedColumns.h"
#include "board/grid/JobCellPaint.h"
#include "jobs/TListJob.h"
#include "link/Preferences.h"

#include <gtest/gtest.h>

namespace {

// The allocated grid reads an advance booking only by a ready time after
// the booking; the other grids either way round.
TEST(JobCellRules, TheTwoReadingsOfAnAdvanceBooking)
{
    // The lower-case results below are expected with this preference on, so it is set before
    // either function is called.
    PrefLowerCaseAdvanced = true;
    const QDateTime ready(QDate(2025, 3, 4), QTime(10, 0));
    // The gap must exceed five minutes: five is not enough, six is. A booking made twenty minutes
    // after the ready time counts only in the reading that ignores direction. The last row has no
    // gap at all, so its lower case must come from the job number.
    const struct {
        const char *what;
        int book;
        QDateTime booked;
        bool eitherWay, afterBooking;
    } cases[] = {
        {"booked five minutes before", 5000, ready.addSecs(-5 * 60), false, false},
        {"booked six minutes before", 5000, ready.addSecs(-6 * 60), true, true},
        {"booked twenty minutes after its ready time", 5000, ready.addSecs(20 * 60), true, false},
        {"a permanent job", 999, ready, true, true},
    };
    for (const auto &c : cases) {
        TListJob j;
        j.book = c.book;
        j.time = ready;
        j.time_b = c.booked;
        // Lower-cased text is the sign that the job was taken as an advance booking.
        EXPECT_EQ(jobcell::AdvanceCase(j, QStringLiteral("ACME")) == QStringLiteral("acme"), c.eitherWay) << c.what;
        EXPECT_EQ(jobcell::AdvanceCaseAfterBooking(j, QStringLiteral("ACME")) == QStringLiteral("acme"), c.afterBooking)
            << c.what;
    }
}

// Both job panels show the plain fields from the dead weight to the closing
// time in one order: each column of either panel shows its own field.
TEST(JobCellRules, BothPanelsShowEachPlainFieldInItsOwnColumn)
{
    TListJob j;
    j.time = QDateTime(QDate(2025, 3, 4), QTime(10, 0));
    // Shown divided by a thousand, so 7000 reads as 7, while the plain weight of 12 is shown as it
    // stands.
    j.dwgt = 7000;
    j.wgt = 12;
    j.pri = true;
    j.fname = QStringLiteral("Acme Pty");
    j.faddr = QStringLiteral("1 Main St");
    // The first 29 characters are left out of the cell, so the filler must vanish and the text
    // after it appear whole.
    j.finstr = QString(29, QLatin1Char('x')) + QStringLiteral("ring the bell");
    j.cref1 = QStringLiteral("R1");
    j.cref2 = QStringLiteral("R2");
    j.userno = QStringLiteral("OWN7");
    j.vol = 1.5;
    j.fpcode = QStringLiteral("2000");
    j.fstate = QStringLiteral("NSW");
    j.tpcode = QStringLiteral("3000");
    j.tstate = QStringLiteral("VIC");
    TListJobStop first;
    // The closing time comes from the job's stop, not from the job's own time of 10:00.
    first.closing = QTime(17, 30);
    j.stops.push_back(first);
    // Each expected text is different, so a column that shows another column's field cannot pass
    // by chance.
    const struct {
        int allocated, unallocated;
        QString shown;
    } columns[] = {
        {AllocCol::DeadWeight, UnallocCol::DeadWeight, QStringLiteral("7")},
        {AllocCol::Weight, UnallocCol::Weight, QStringLiteral("12")},
        {AllocCol::Priority, UnallocCol::Priority, QStringLiteral("Y")},
        {AllocCol::FromCompany, UnallocCol::FromCompany, QStringLiteral("Acme Pty")},
        {AllocCol::FromAddress, UnallocCol::FromAddress, QStringLiteral("1 Main St")},
        {AllocCol::FromInstructions, UnallocCol::FromInstructions, QStringLiteral("ring the bell")},
        {AllocCol::Ref1, UnallocCol::Ref1, QStringLiteral("R1")},
        {AllocCol::Ref2, UnallocCol::Ref2, QStringLiteral("R2")},
        {AllocCol::OwnNumber, UnallocCol::OwnNumber, QStringLiteral("OWN7")},
        {AllocCol::Volume, UnallocCol::Volume, QStringLiteral("1.50")},
        {AllocCol::FromPostcode, UnallocCol::FromPostcode, QStringLiteral("2000")},
        {AllocCol::FromState, UnallocCol::FromState, QStringLiteral("NSW")},
        {AllocCol::ToPostcode, UnallocCol::ToPostcode, QStringLiteral("3000")},
        {AllocCol::ToState, UnallocCol::ToState, QStringLiteral("VIC")},
        {AllocCol::Closing, UnallocCol::Closing, QStringLiteral("17:30")},
    };
    for (const auto &c : columns) {
        EXPECT_EQ(AllocatedCells::JobGetText(j, c.allocated), c.shown) << c.allocated;
        EXPECT_EQ(UnallocatedCells::JobGetText(j, 1, 0, c.unallocated, false), c.shown) << c.unallocated;
    }
}

}
