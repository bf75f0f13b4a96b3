#include "jobactions/Frames/TframeJobDetails.h"

#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "link/TDListComms.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QTimer>

#include <optional>
#include <sstream>
#include <utility>

// The panel watches both job lists for the job it shows. A job leaving one
// list may be entering the other (a completion), so the lists are looked at
// once the changes of the turn are all in: a job gone from both is marked
// so, a job whose page would show something else is read again.

void TframeJobDetails::watchLists()
{
    unwatchLists();
    if (!jlHandler)
        return;
    if (!m_shownCheck) {
        m_shownCheck = new QTimer(this);
        m_shownCheck->setSingleShot(true);
        m_shownCheck->setInterval(0);
        connect(m_shownCheck, &QTimer::timeout, this, &TframeJobDetails::checkShownJob);
    }
    const auto follow = [this](bool completed) {
        return [this, completed](int action, int book, int bday, TListJob *) {
            listChanged(completed, action, ListKey{book, bday});
        };
    };
    m_activeWatch = jlHandler->AddJobListHandler(follow(false), false);
    m_completedWatch = jlHandler->AddCompletedJobListHandler(follow(true), false);
    m_watchedCache = jlHandler;
}

void TframeJobDetails::unwatchLists()
{
    // A cache made since (a new login, a test) has no listeners of ours.
    if (jlHandler && jlHandler == m_watchedCache) {
        jlHandler->RemoveJobListHandler(m_activeWatch);
        jlHandler->RemoveCompletedJobListHandler(m_completedWatch);
    }
    m_watchedCache = nullptr;
}

void TframeJobDetails::listChanged(bool completed, int action, const ListKey &key)
{
    bool touched = false;
    if (action == lcInsert || action == lcDelete || action == lcModify)
        touched = key.book != 0 && (key == m_listKey || (shownJobGone() && key == m_goneKey));
    else if (action == lcClear)
        touched = m_listKey.book != 0
            && (completed ? jlHandler->GetCompletedJob(m_listKey.book, m_listKey.bday)
                          : jlHandler->GetActiveJob(m_listKey.book, m_listKey.bday));
    if (touched)
        m_shownCheck->start(0);
}

TframeJobDetails::ListState TframeJobDetails::listState(const ListKey &key) const
{
    ListState s;
    const TListJob *j = listsHold(key) ? jlHandler->GetJob(key.book, key.bday) : nullptr;
    if (!j)
        return s;
    s.held = true;
    s.completed = !jlHandler->GetActiveJob(key.book, key.bday);
    s.shown = ShownText(*j);
    return s;
}

// The basic page's booking as text, then what of the list job only the full
// page shows (read from the server, it has no place in the booking).
QString TframeJobDetails::ShownText(const TListJob &lj)
{
    pugi::xml_document doc;
    WriteListBooking(doc.append_child("booking"), lj);
    const std::pair<const char *, QString> fullPageOnly[] = {
        {"driver2", XMLGetString(lj.drno2)},
        {"arrived", ConvertDateTimeToYYYYMMDDHHMMSS(lj.time_ap)},
        {"completed", ConvertDateTimeToYYYYMMDDHHMMSS(lj.time_c)},
        {"delay", XMLGetString(lj.delay)},
        {"timesup", XMLGetString(lj.timesup)},
        {"caller", lj.caller},
        {"despnote", lj.despnote},
        {"remoteid", lj.remoteId},
        {"dweight", XMLGetString(lj.dwgt)},
        {"nett", lj.nettCharge.toString(4)}, // with the levy
        {"pay", lj.pay.toString(4)},
        {"box", lj.boxstat}, // the hub's box and its number
        {"boxno", XMLGetString(lj.boxno)},
    };
    pugi::xml_node full = doc.append_child("full");
    for (const auto &[name, value] : fullPageOnly)
        XMLSetAttribute(full, name, value);
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return QString::fromStdString(out.str());
}

void TframeJobDetails::followListJob(const ListKey &key, bool keepPage)
{
    const std::optional<TListJob> lj = jlHandler->CopyJob(key.book, key.bday);
    if (!lj)
        return;
    showListJob(*lj, true, !jlHandler->GetActiveJob(key.book, key.bday), keepPage);
}

bool TframeJobDetails::listsHold(const ListKey &key) const
{
    return jlHandler && jlHandler == m_watchedCache && jlHandler->GetJob(key.book, key.bday);
}

TframeJobDetails::ListKey TframeJobDetails::keyOfAsked(int book, const QDate &bday) const
{
    if (book == 0)
        return {};
    if (m_askedKey.book == book && listsHold(m_askedKey))
        return m_askedKey;
    const ListKey byDay{book, bday.isValid() ? ConvertDateTimeToYYYMMDD(QDateTime(bday, QTime())) : 0};
    if (listsHold(byDay))
        return byDay;
    // The job shown again (a refresh, an option changed): a completed job is
    // asked for by a day that may not be its day in the lists.
    if (m_listKey.book == book && listsHold(m_listKey))
        return m_listKey;
    return {};
}

void TframeJobDetails::checkShownJob()
{
    if (shownJobGone()) {
        if (listsHold(m_goneKey))
            followListJob(m_goneKey, false);
        return;
    }
    if (m_listKey.book == 0 || m_listKey.book != currentBook)
        return;
    if (!listsHold(m_listKey)) {
        showGone();
        return;
    }
    if (listState(m_listKey) == m_shownState)
        return;
    // A load in flight may have been answered before the change, and a show
    // parked behind it may be of this job: look again once both are done.
    if (zelpbusy || RefreshJob->isActive()) {
        m_shownCheck->start(10);
        return;
    }
    followListJob(m_listKey, true);
}

void TframeJobDetails::showGone()
{
    m_goneKey = m_listKey;
    m_listKey = {};
    m_shownState = {};
    currentBook = 0;
    currentBDay = QDate();
    currentMask.clear();
    currentFromDocket = false;
    hideAllJobButtons();
    // The pictures stay on disk while the page still shows them.
    forgetJob();
    const QString notice = QStringLiteral("<p style=\"background:#fff3b0;border:1px solid #c9a400;padding:4px;"
                                          "font-weight:bold\">Job %1 is no longer on the board: it was cancelled, "
                                          "moved or removed. Nothing here acts on it.</p>")
                               .arg(m_goneKey.book);
    const QString body = QStringLiteral("<body>");
    const int at = m_page.indexOf(body, 0, Qt::CaseInsensitive);
    m_page.insert(at < 0 ? 0 : at + body.size(), notice);
    writePage();
}
