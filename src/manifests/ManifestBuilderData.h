#pragma once

#include "link/CommandAnswer.h"
#include "manifests/BuilderJobList.h"
#include "manifests/ManifestRecords.h"

#include <QDate>
#include <QObject>

#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

// What the manifest builder keeps of the job list, without widgets: the
// not yet allocated manifests with copies of their jobs, the available jobs
// (on no manifest) and those of them the filters show. The window feeds it
// the job list's events and repaints once they have come; every change to a
// job is the server's, pushed back through the job list.
//
// The available jobs are kept once each, by key; the visible list is kept in
// the grid's order as it changes, a pushed job put in its place by a binary
// search. During a replay of the job list (its start to its finish) jobs are
// only taken in, and the lists are sorted once at the finish.
class ManifestBuilderData : public QObject {
    Q_OBJECT
public:
    // How AddToManifest treats a pushed job.
    enum Mode { Add = 0, Remove = 1, Change = 5 };

    explicit ManifestBuilderData(QObject *parent = nullptr);

    // ---- the job list's events (the cache's codes; job null for 1 to 4) ----
    void ManifestJobHandler(int action, int book, int bday, const TListJob *job);
    void AddToManifest(const TListJob &job, int mode);
    // A replay's start and finish (codes 3 and 4): what comes between is
    // sorted once, at the finish.
    void replayStarts();
    void replayEnds();
    bool replaying() const { return m_replaying; }

    // ---- the available jobs -------------------------------------------------------
    bool isVisible(const TListJob &job) const;
    // The visible list anew from the kept jobs, sorted.
    void RebuildUnallocatedList();
    // Puts the visible list in sortOrder, when it is not already.
    void SortVisible();
    const TListJob *visibleJob(int book, int bday) const;
    // The kept jobs (the manifest builder's `manifestJobs`).
    const TListJob *keptJob(int book, int bday) const;
    std::size_t keptCount() const { return m_kept.size(); }
    // Keeps the job (new, or in place of the one of its key), shown in the
    // visible list or not.
    void keepJob(const TListJob &job, bool visible);
    // The job of that key neither kept nor shown.
    void dropJob(int book, int bday);
    void clearJobs();

    // ---- the manifests ------------------------------------------------------------
    int indexOf(int manid) const; // -1 when not held
    BuilderManifest *manifest(int manid);
    const TListJob *manifestJob(int manid, int book, int bday) const;
    // A manifest taken in (new, imported, found): at the end of the list.
    void appendManifest(tman &&m);
    void removeManifestAt(int index);
    // Empties the manifests (before the box is reloaded); the available
    // jobs are rebuilt by the job list's replay.
    void clearManifests();

    std::vector<BuilderManifest> manifests;
    // The visible jobs in the grid's order.
    BuilderJobList visibleManifestJobs;

    // ---- filters ------------------------------------------------------------------
    QDate picker;
    bool onlyToday = false;
    int companyLine = 0; // 0: every company; n: company n - 1
    std::array<bool, 101> areaVisible{};
    int sortOrder = 0;
    std::function<bool(const TListJob &)> jobFilter; // empty: every job
    // The day the rules take as today (the local clock's unless set).
    std::function<QDate()> today;
    // Names a manifest the builder meets on a pushed job (the `description`
    // command unless set).
    std::function<CommandAnswerWith<tman>(int manid)> describe;

signals:
    // A manifest was appended to the list (the box gets its line).
    void manifestAppended(int index);
    // A job is about to leave the visible list (or every job at once), or a
    // manifest's jobs: a grid row that shows it keeps it as it was, for as
    // long as the rows are held still under the hand.
    void visibleJobLeaving(int book, int bday);
    void visibleJobsLeaving();
    void manifestJobLeaving(int manid, int book, int bday);

private:
    struct Kept {
        TListJob job;
        bool visible = false;
    };

    void handleChange(const TListJob &copy);
    // A job the builder does not offer (allocated) on a manifest of the box
    // stays on it with its changes; one off such a manifest leaves it.
    void keepAllocatedOnManifest(const TListJob &job);
    void addToManifest(const TListJob &job);
    // The manifest's job at `at` changed or came: to its place by sequence.
    void placeOnManifest(BuilderManifest &m, std::size_t at);
    void hide(const TListJob *job);
    bool visibleBefore(const TListJob *a, const TListJob *b) const;

    // Each job once, by book and bday; a job stays where it is while kept,
    // so the visible list can hold its place.
    std::unordered_map<quint64, Kept> m_kept;
    // The order the visible list is in; NotSorted while a replay fills it.
    static constexpr int NotSorted = -1000;
    int m_sortedBy = NotSorted;
    bool m_replaying = false;
};
