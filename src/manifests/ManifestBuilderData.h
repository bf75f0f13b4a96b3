#pragma once

#include "manifests/ManifestRecords.h"

#include <QDate>
#include <QHash>
#include <QObject>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// What the manifest builder keeps of the job list, without widgets: the
// not yet allocated manifests with copies of their jobs, the available jobs
// (on no manifest) and those of them the filters show. The window feeds it
// the job list's events and repaints on its signals; every change to a job
// is the server's, pushed back through the job list.
class ManifestBuilderData : public QObject {
    Q_OBJECT
public:
    // How AddToManifest treats a pushed job.
    enum Mode { Add = 0, Remove = 1, Change = 5 };

    explicit ManifestBuilderData(QObject *parent = nullptr);

    // ---- the job list's events (the cache's codes; job null for 2, 3, 4) ----
    void ManifestJobHandler(int action, const TListJob *job);
    void AddToManifest(const TListJob &job, int mode);

    // ---- the available jobs -------------------------------------------------------
    bool isVisible(const TListJob &job) const;
    // The visible list anew from the kept jobs, in their order.
    void RebuildUnallocatedList();
    // Sorts the visible list by sortOrder.
    void SortVisible();
    const TListJob *visibleJob(int book, int bday) const;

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
    std::vector<TListJob> manifestJobs;
    std::vector<TListJob> visibleManifestJobs;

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
    std::function<std::optional<tman>(int manid)> describe;

signals:
    // The available jobs changed (the window refreshes their grid once per turn).
    void availableChanged();
    // A manifest's jobs changed (its grid repaints when it is the chosen one).
    void manifestChanged(int manid);
    // A manifest was appended to the list (the box gets its line).
    void manifestAppended(int index);

private:
    void handleChange(const TListJob &copy);
    void addToManifest(const TListJob &job);
    void indexVisible() const;

    mutable QHash<quint64, int> m_visibleIndex; // by book and bday
    mutable bool m_indexDirty = true;
};
