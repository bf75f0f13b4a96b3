#pragma once

#include "worklists/Frames/TFrameWorkList.h"

class DriverListFeed;

// The completed work panel: the completed jobs of the driver selected in
// the main window, live from the completed list of the job cache (the
// second list connection), newest completion first. The all allocated
// panel's grid, columns, orders and detail rows without its toolbar,
// filters and commands.
class TFrameCompleted : public TFrameWorkList {
    Q_OBJECT
public:
    explicit TFrameCompleted(QWidget *parent = nullptr);
    ~TFrameCompleted() override;

    // Installs the panel kind under its layout element "completed".
    static void Install();

    bool Keypress(QChar &key, int &fkey, Qt::KeyboardModifiers shift) override;
    bool SelectDriver(int drno) override;
    bool SelectJob(int book, int bday) override;
    bool Destroy() override;

    bool IsVisibleJob(const TListJob &job) const;
    void LoadCompletedWork();
    void ShowHeading() override;
    // The driver name beside the heading; a click centres the driver map on him.
    void DriverNameClick();

    QLabel *DriverName = nullptr;

protected:
    bool gridKey(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int defaultSortOrder() const override { return 19; }
    bool replayOnCreate() const override { return false; }
    void beforeSettings() override;
    void afterFirstRows() override;
    void loadSettings() override;
    void saveSettings() override;
    void onItem(int action, const JobKey &key, const TListJob *job) override;
    void onFlush() override;
    void clearRows() override;

    // The driver's record changed (read again after an outage): the heading
    // names him as he is now.
    DriverListFeed *m_driverFeed = nullptr;
    bool m_changed = false;   // rows came or went since the last flush
    bool m_repaint = false;   // a listed job changed in place
};
