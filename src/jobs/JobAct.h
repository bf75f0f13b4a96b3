#pragma once

#include "jobs/JobKey.h"
#include "jobs/TListJob.h"
#include "platform/ActsUnderWay.h"

#include <QString>

#include <optional>
#include <vector>

// The jobs an act of the hand is for, as the lists held them when it began
// (the press, the key, the drop, or the question's opening): each job's
// identity, its number and day, and where it stood, its driver, whether he
// is confirmed, its second driver, its box and its manifest. A job the lists
// did not hold is not followed.
class JobTaken {
public:
    JobTaken() = default;
    explicit JobTaken(const JobKey &key);
    explicit JobTaken(const std::vector<JobKey> &keys);

    // Why a job is no longer where it stood (the first that moved, in the
    // order taken); empty while every one is. A job taken from the active
    // work is looked for there, one taken from the completed work there.
    QString moved() const;
    bool empty() const { return m_jobs.empty(); }
    bool holds(const JobKey &key) const;

private:
    struct Held {
        JobKey key;
        TListJob then;
        bool completed = false; // taken from the completed work
    };
    std::vector<Held> m_jobs;
};

// An act for jobs under way (platform::ActUnderWay) while it lives: every
// question, menu or dialog answered meanwhile is answered on the jobs as the
// lists hold them then, and withdrawn for a job that has moved.
class JobAct : public platform::ActUnderWay {
public:
    explicit JobAct(JobTaken taken);
    explicit JobAct(const JobKey &key) : JobAct(JobTaken(key)) {}
    JobAct(int book, int bday) : JobAct(JobKey{book, bday}) {}
    ~JobAct() override;

    QString moved() const override;

    // The act's own preallocation of the job to drno went: while an act for
    // the job is under way it stands where it stood either way, the server's
    // push that tells of it come or still on its way.
    static void Preallocated(const JobKey &key, int drno);

private:
    JobTaken m_taken;
};
