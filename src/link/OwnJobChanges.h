#pragma once

#include <QHash>
#include <QObject>

#include <memory>
#include <vector>

// The jobs the despatcher's own requests are changing: from the moment a
// request that changes a job goes until a little after its answer, when
// the server's push of the change may still be on its way. A list that
// then brings one of those jobs, or moves it, shows his own change at once
// (board/grid/GridModel), where another despatcher's would wait under his
// hand. Every request passes here on its way out (DespatchCommand), known
// by the jobs it names; one that only reads names none.
class OwnJobChanges : public QObject {
    Q_OBJECT
public:
    // A job a request names: its number, and its job day (link/JobDay.h),
    // 0 when the request did not say which day.
    struct Job {
        int book = 0;
        int day = 0;
    };
    // How long after its answer a change is still awaited: the list
    // channel may bring the server's push after the request's reply.
    static constexpr qint64 SettleMs = 10000;

    // One request's change of jobs, from its sending until its answer.
    class Change {
    public:
        // changes false: a read, which changes no job.
        Change(std::vector<Job> jobs, bool changes);
        // The answer came, or none will: the change settles (once). The
        // jobs the answer names that the request did not (a job it booked)
        // are his own change as well, settling now.
        void answered(const std::vector<Job> &answerNames = {});
        ~Change() { answered(); }
        Change(const Change &) = delete;
        Change &operator=(const Change &) = delete;

    private:
        std::vector<Job> m_jobs;
        bool m_open = false; // not answered yet, and it changes something
    };

    static OwnJobChanges &instance();

    // A change of the job (number and job day) by one of the despatcher's
    // own requests is on its way, or was answered within SettleMs.
    bool awaited(int book, int day) const;

signals:
    // Requests changing these jobs are going.
    void changing(const std::vector<OwnJobChanges::Job> &jobs);

private:
    friend class Change;
    friend void ResetOwnJobChanges();
    struct Pending {
        int day = 0;
        int going = 0;          // requests not answered yet
        qint64 settledAt = 0;   // on the steady clock, when the last was answered
    };
    void going(const std::vector<Job> &jobs);
    void answered(const std::vector<Job> &jobs);
    // Entries whose changes have settled go.
    void forgetSettled();

    QHash<int, std::vector<Pending>> m_pending; // by job number
};

// Nothing awaited; tests call it.
void ResetOwnJobChanges();
