#pragma once

#include <QtGlobal>

#include <functional>

class TJobListHandler;

// Watches the job a form edits in the job lists: when the job leaves the list
// it was in as the watch began (cancelled, completed or moved elsewhere, by
// another console or the server), left is called, once. A job in neither
// list is not watched. left runs inside the job cache's notice: it must not
// wait on anything (no dialog, no request).
class LiveJobWatch {
public:
    // bday: the integer job day.
    LiveJobWatch(int book, int bday, std::function<void()> left);
    ~LiveJobWatch();
    LiveJobWatch(const LiveJobWatch &) = delete;
    LiveJobWatch &operator=(const LiveJobWatch &) = delete;

    // The job was in a list when the watch began.
    bool watching() const { return m_id != 0; }
    // The job has left that list.
    bool gone() const;

private:
    void heard(int action, int book, int bday);
    bool held() const;
    void leave();

    int m_book, m_bday;
    std::function<void()> m_left;
    TJobListHandler *m_list = nullptr;
    bool m_completed = false;
    quint64 m_id = 0;
    // The list was emptied: the job has left unless a refresh brings it back.
    bool m_cleared = false;
    bool m_gone = false;
};
