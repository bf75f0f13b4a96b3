#include "jobedit/LiveJobWatch.h"

#include "jobs/TJobListHandler.h"
#include "link/TDListComms.h"

LiveJobWatch::LiveJobWatch(int book, int bday, std::function<void()> left)
    : m_book(book), m_bday(bday), m_left(std::move(left)), m_list(jlHandler)
{
    if (!m_list || book == 0 || bday == 0)
        return;
    auto heard = [this](int action, int b, int d, TListJob *) { this->heard(action, b, d); };
    if (m_list->GetActiveJob(book, bday)) {
        m_id = m_list->AddJobListHandler(heard, false);
    } else if (m_list->GetCompletedJob(book, bday)) {
        m_completed = true;
        m_id = m_list->AddCompletedJobListHandler(heard, false);
    }
}

LiveJobWatch::~LiveJobWatch()
{
    // A cache made afresh (a new login) has no listener of ours.
    if (!m_id || m_list != jlHandler)
        return;
    if (m_completed)
        m_list->RemoveCompletedJobListHandler(m_id);
    else
        m_list->RemoveJobListHandler(m_id);
}

bool LiveJobWatch::gone() const
{
    // Emptied without a refresh after it: gone unless it came back.
    return m_gone || (m_cleared && m_list == jlHandler && !held());
}

bool LiveJobWatch::held() const
{
    return m_completed ? m_list->GetCompletedJob(m_book, m_bday) : m_list->GetActiveJob(m_book, m_bday);
}

void LiveJobWatch::leave()
{
    if (m_gone)
        return;
    m_gone = true;
    if (m_left)
        m_left();
}

void LiveJobWatch::heard(int action, int book, int bday)
{
    const bool ours = book == m_book && bday == m_bday;
    switch (action) {
    case lcDelete:
        if (ours)
            leave();
        break;
    case lcInsert:
        if (ours)
            m_cleared = false;
        break;
    case lcClear:
        m_cleared = true;
        break;
    case lcFinish:
        // A refresh after the list was emptied sends every job it still has.
        if (m_cleared && !held())
            leave();
        m_cleared = false;
        break;
    default:
        break;
    }
}
