#pragma once

// A grid's row shown uncut, and the job that tries it: one of yesterday,
// seen just after midnight, when every time it carries shows its date.

#include "board/grid/ColumnStretch.h"
#include "board/grid/JobGridModel.h"
#include "jobs/TJobListHandler.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QFontMetrics>
#include <QTableView>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace corvane::test {

// While it lives, the clock stands at twenty past midnight on the 31st:
// yesterday's dates are the widest a grid prints ("30/12").
struct ClockAfterMidnight {
    ClockAfterMidnight()
    {
        SetClockSkew(0);
        SetLocalClockForTest(QDateTime(QDate(2024, 12, 31), QTime(0, 20)));
    }
    ~ClockAfterMidnight() { SetLocalClockForTest(QDateTime()); }
    ClockAfterMidnight(const ClockAfterMidnight &) = delete;
    ClockAfterMidnight &operator=(const ClockAfterMidnight &) = delete;
};

// Job 10662 of yesterday in the job cache's active list, booked, ready
// ("before", to be delivered "at"), allocated, picked up and completed late
// in the evening; the rest short, so that only its times can be cut.
inline const TListJob *PushJobOfYesterday(int driver = 0)
{
    const QDate day = QDate(2024, 12, 30);
    const auto at = [&](int h, int m) { return XMLGetStringDateTime(QDateTime(day, QTime(h, m))); };
    const QString attrs =
        QStringLiteral(R"(book="10662" bday="%1" driver="%2" despno="%2" client="ACME" serv="STD" pickupbat="B" )"
                       R"(deliverbat="T" timeb="%3" ready="%4" timea="%5" timep="%6" timec="%7" timesup="0")")
            .arg(JobDayFromDate(day))
            .arg(driver)
            .arg(at(23, 38), at(23, 45), at(23, 48), at(23, 53), at(23, 58));
    pugi::xml_document item;
    item.load_string(QStringLiteral(R"(<item type="Insert" list="joblist"><job %1/></item>)").arg(attrs).toUtf8().constData());
    jlHandler->JobListHandler(0, item.document_element(), 0);
    return static_cast<const TJobListHandler *>(jlHandler)->FindActiveJob(10662, JobDayFromDate(day));
}

// A job grid showing job as its only row.
inline void ShowOnly(const QTableView *view, const TListJob &job)
{
    auto *model = dynamic_cast<JobGridModel *>(view->model());
    ASSERT_TRUE(model);
    model->setJobLookup([&job](const JobKey &) { return &job; });
    SJob row;
    row.visible = true;
    row.key = JobKey{job.book, job.bday};
    model->resetRows({row});
}

// Every shown column of the grid holds the row's text whole, in the font it
// is drawn in: the text and the room either side of it (the grid delegate's
// margin, or the platform's for a plain item view) within the column's own
// width, without the spare width a stretched column is given.
inline void ExpectRowFits(const QTableView *view, int row, const std::string &grid)
{
    constexpr int room = 8;
    const QAbstractItemModel *model = view->model();
    ASSERT_GT(model->rowCount(), row) << grid;
    for (int j = 0; j < model->columnCount(); ++j) {
        if (view->isColumnHidden(j))
            continue;
        const QModelIndex i = model->index(row, j);
        const QString text = i.data(Qt::DisplayRole).toString();
        QFont font = view->font();
        if (const QVariant f = i.data(Qt::FontRole); f.isValid()) {
            font.setBold(f.value<QFont>().bold());
            font.setItalic(f.value<QFont>().italic());
        }
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(text) + room, ColumnStretch::ownWidth(view, j))
            << grid << ", column \"" << model->headerData(j, Qt::Horizontal).toString().toStdString() << "\": \""
            << text.toStdString() << "\"";
    }
}

}
