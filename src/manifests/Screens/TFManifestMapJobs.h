#pragma once

#include "manifests/ManifestMapRules.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <vector>

class BuilderJobList;
class QCheckBox;
class TFManifestBuilder;
class TListJob;
class TMapBridge;
class WebPage;

// A manifest planning map: the "Un-manifested Jobs Map" of the builder's
// available jobs as dots coloured by the hour they are ready (a click picks
// the job in the builder and may put it on the chosen manifest), or the
// route map of chosen manifests. Its page comes from its own loopback bridge
// from port 8555; closing frees the window.
class TFManifestMapJobs : public QWidget {
    Q_OBJECT
public:
    static constexpr quint16 BasePort = 8555;

    TFManifestMapJobs(bool mappingmanifest, const QString &title, QWidget *parent = nullptr);
    ~TFManifestMapJobs() override;

    void PlotJob(const TListJob &job) { plotter.PlotJob(job); }
    void UnPlotJob(const TListJob &job, bool unplotstops) { plotter.UnPlotJob(job, unplotstops); }
    void RemoveAllDots();
    void PlotManifest(const std::vector<TListJob> &jobs, const QString &manname, int manid)
    {
        plotter.PlotManifest(jobs, manname, manid);
    }
    void UnPlotManifest(const QString &manname) { plotter.UnPlotManifest(manname); }

    // Plots the jobs the builder now offers that the map does not show yet
    // (or shows elsewhere), and removes those it no longer offers.
    void FollowAvailable(const BuilderJobList &jobs);

    TMapBridge *bridge = nullptr;
    WebPage *Browser = nullptr;
    QCheckBox *allocateOnClick = nullptr; // the jobs map only
    ManifestMapPlotter plotter;
    const bool mappingmanifest;
    int pendingJobNo = 0, pendingJobDate = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void OpenPage();
    void ClickReported(const QStringList &params);
    void ActOnClick();
    void SaveView();

    bool m_opened = false;
    // The builder's jobs this map shows, as they were plotted.
    QHash<quint64, TListJob> m_shown;
};

// The two maps; null while closed.
extern QPointer<TFManifestMapJobs> FManifestMapJobs;
extern QPointer<TFManifestMapJobs> FManifestMapManifestJobs;

// Opens a map, or clears the dots of the open one, and brings it to the front.
void RunManifestMapJobs();
void RunManifestMapManifestJobs(const QString &title);
// Closes both maps (the builder's close, tests).
void CloseManifestMaps();

// The builder's side of a dot click: the job's row in the available jobs
// (nothing when it is not listed), and that job onto the chosen manifest.
void ManifestBuilderSelectJob(TFManifestBuilder &builder, int book, int bday);
void ManifestBuilderAllocateCurrentJob(TFManifestBuilder &builder);
