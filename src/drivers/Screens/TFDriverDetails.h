#pragma once

#include "board/TCallbackRegister.h"
#include "link/UnansweredSend.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

struct CommandAnswer;
class CompletedWorkPage;
class DriverListFeed;
class DriverDetailsMessagesPage;
class DriverDetailsPaperworkPage;
class DriverFilesPage;
class DriverHoursPage;
class GpsHistoryPage;
class QButtonGroup;
class QComboBox;
class QFrame;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class TFrameAllocated;
class TdriverDetails;
class WorkOrderPage;

// "Driver Details": one driver at a time, his record in a header with the
// actions on him, and eight pages chosen by the buttons down the left: his
// active work (the allocated panel, hosted here with a callback record of
// the window's own), completed work, work order, message history, GPS
// history, paperwork, hours and files. At most one exists (FDriverDetails);
// it stays on top, follows the main window's driver selection and is freed
// when closed.
class TFDriverDetails : public QWidget {
    Q_OBJECT
public:
    enum Page { PageActive, PageCompleted, PageWorkOrder, PageMessages, PageGps, PagePaperwork, PageHours, PageFiles,
                PageCount };

    explicit TFDriverDetails(QWidget *parent = nullptr);
    ~TFDriverDetails() override;

    // Fills the header for the driver and brings the pages in line.
    void SetDriver(int drno);
    // The hosted panel lists the driver's active work.
    void LoadActiveWork();
    // Presses a page's button.
    void ShowPage(int page);
    int currentPage() const;

    // ---- the header's actions
    void MessageClick();
    void QueryPDAClick();
    void ClearSubClick();
    void HoldSubClick();
    void HeadToSubClick();
    void LogOnClick();
    void DriverNoteClick();
    void FullDetailsClick();
    void CopyMobileClick();
    void CopyPhoneClick();
    void SMSDriverClick();
    void VehicleTypeChanged(int index);
    void MapColourChanged(int index);
    // The one-shot timer's work: 2 reloads the completed page, 1 the hours page.
    void Timer1Timer();
    void RunLater(int option);
    // The server is back after the lists were cut off: the page showing
    // reads again what it read from the server (the others read afresh
    // when their button is pressed; the active work follows the lists).
    void ListsBack();

    // What the pages read of the header.
    QString driverNumberText() const;
    QString despatchNoText() const;
    QString driverNameText() const;

    int currentDriver = 0;
    TCallbackRegister callback;
    TFrameAllocated *globalAllocated = nullptr;
    bool processEvents = false;
    bool busy = false;
    int runOption = 0;
    QString currentBasis;
    int currentHourly = 0;

    // ---- header values (the first panel and the "orvel" site's second)
    QLabel *DriverNumber = nullptr, *DriverName = nullptr, *DespatchNo = nullptr, *DespatchNoLabel = nullptr;
    QLabel *Started = nullptr, *Finished = nullptr, *Mobile = nullptr, *Phone = nullptr, *EMail = nullptr;
    QLabel *BusinessName = nullptr, *Make = nullptr, *Model = nullptr, *Year = nullptr, *Rego = nullptr;
    QLabel *Comms = nullptr, *Equipment = nullptr, *DataTerminal = nullptr, *DataTerminalLabel = nullptr;
    QLabel *Address = nullptr, *Comment = nullptr, *Pay = nullptr, *PayLabel = nullptr, *GvmTare = nullptr;
    QLabel *Payload = nullptr, *Volume = nullptr, *DaysWorked = nullptr;
    QLabel *VehicleHeading = nullptr; // "Vehicle Details": the suburb picker opens at its corner
    QComboBox *MapColour = nullptr;
    QComboBox *VehicleType = nullptr;
    QFrame *OrvelPanel = nullptr;
    QLabel *OMobile = nullptr, *OMake = nullptr, *OModel = nullptr, *OYear = nullptr, *ORego = nullptr;
    QLabel *ORegoExpiry = nullptr, *OGvmTare = nullptr, *OPayload = nullptr, *ODims = nullptr, *OPLTSp = nullptr;
    QLabel *OComment = nullptr, *OBearers = nullptr, *OLoadBinders = nullptr, *OAngles = nullptr, *OTailgate = nullptr;
    QLabel *OStartingSuburb = nullptr, *OBusinessName = nullptr, *OStarted = nullptr, *OFinished = nullptr;

    QPushButton *btnMessage = nullptr, *btnQueryPDA = nullptr, *btnClearSub = nullptr, *btnHoldSub = nullptr;
    QPushButton *btnHeadToSub = nullptr, *btnLogOn = nullptr, *btnDriverNote = nullptr, *btnCopyMobile = nullptr;
    QPushButton *btnCopyPhone = nullptr, *btnSMS = nullptr, *btnOCopyMobile = nullptr, *btnOSMS = nullptr;
    QPushButton *CloseButton = nullptr;
    QToolButton *btnFullDetails = nullptr;

    // ---- pages
    std::array<QPushButton *, PageCount> pageButtons{};
    QButtonGroup *PageGroup = nullptr;
    QStackedWidget *Pages = nullptr;
    QWidget *ActivePage = nullptr;
    CompletedWorkPage *completedPage = nullptr;
    WorkOrderPage *workOrderPage = nullptr;
    DriverDetailsMessagesPage *messagesPage = nullptr;
    GpsHistoryPage *gpsPage = nullptr;
    DriverDetailsPaperworkPage *paperworkPage = nullptr;
    DriverHoursPage *hoursPage = nullptr;
    DriverFilesPage *filesPage = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Escape that no control takes is the Close button, as in a dialog.
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // The hosted panel's keys: every key of this window, before the focused control.
    bool previewKey(QKeyEvent *key);
    void buildHeader(QGridLayout *grid);
    void buildOrvelPanel();
    void buildPages();
    void FormShow();
    void FormClose();
    void clearHeader();
    // The header from the driver's record; false when the cache does not know him.
    bool showHeader();
    // Pushed driver changes: the header of the driver shown.
    void onDriversChanged(const QSet<int> &drivers);
    void pagePressed(int page);
    QPoint suburbPickerAt() const;
    void sendSMS(const QString &mobileText);
    // The drop-downs as the driver's record has them (of drno, while he is shown).
    void showChoices(const TdriverDetails &d);
    void showChoicesOf(int drno);
    // A drop-down's choice for drno, sent as every send goes (asked about
    // after one that got no answer, on file before it goes, the window
    // waiting); taken runs once it went, answered or not. A choice not sent
    // goes back to the driver's record. True when the server took it.
    bool sendChoice(int drno, const UnansweredSend::Send &words, const std::function<void()> &taken,
                    const std::function<CommandAnswer()> &send);
    // A choice the console did not send: said, and the drop-downs put back.
    void refuseChoice(int drno, const CommandAnswer &answer);

    bool m_shown = false;
    bool m_closed = false;
    quint64 m_activeListener = 0;
    quint64 m_completedListener = 0;
    DriverListFeed *m_driverFeed = nullptr;
};

// The window while it is open.
extern QPointer<TFDriverDetails> FDriverDetails;
// Its size across openings; below zero while not set.
extern int __global_driver_details_width;
extern int __global_driver_details_height;

// Brings the window forward showing the driver, making it first (with its
// kept size) when it is not open.
void ShowDriverDetails(int drno);

// Closes the window and forgets its size.
void ResetDriverDetails();
