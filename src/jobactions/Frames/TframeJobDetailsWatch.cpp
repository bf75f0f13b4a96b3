#include "jobactions/Frames/TframeJobDetails.h"

#include "jobs/TJobListHandler.h"
#include "link/TDListComms.h"
#include "link/ZELTools.h"

#include <QTimer>

// The panel watches both job lists for the job it shows. A job leaving one
// list may be entering the other (a completion), so the lists are looked at
// once the changes of the turn are all in.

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
    if (action == lcDelete)
        touched = m_listKey.book != 0 && key == m_listKey;
    else if (action == lcClear)
        touched = m_listKey.book != 0
            && (completed ? jlHandler->GetCompletedJob(m_listKey.book, m_listKey.bday)
                          : jlHandler->GetActiveJob(m_listKey.book, m_listKey.bday));
    else if (action == lcInsert)
        touched = shownJobGone() && key == m_goneKey;
    if (touched)
        m_shownCheck->start();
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
        if (!listsHold(m_goneKey))
            return;
        const ListKey back = m_goneKey;
        m_askedKey = back;
        ShowJob(back.book, m_goneDay, m_goneSa, m_goneMask, true, false, false, m_goneFromDocket);
        m_askedKey = {};
        return;
    }
    if (m_listKey.book != 0 && m_listKey.book == currentBook && !listsHold(m_listKey))
        showGone();
}

void TframeJobDetails::showGone()
{
    m_goneKey = m_listKey;
    m_goneDay = currentBDay;
    m_goneSa = currentSa;
    m_goneMask = currentMask;
    m_goneFromDocket = currentFromDocket;
    m_listKey = {};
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
