#pragma once

#include "board/TPanelBase.h"
#include "drivers/DriverMessageOptions.h"
#include "drivers/DriverMessageRules.h"

#include <QPoint>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTableView;
class QTimer;
class QToolButton;
class DriverMessageModel;
class DriverMessagePanelCells;

// The driver messages panel: what the drivers' mobiles report, newest first
// by default, coloured by kind. Each despatcher chooses the kinds shown and
// their colours. From a message the despatcher selects the driver and the
// job, answers the driver, accepts or rejects a log-off request, reads a
// status report and clears messages: in managed mode by acknowledging them
// to the server (every console drops them when the server deletes them), else
// by removing them from this console's panels.
//
// Every panel is fed by the one handler of the list "drmsg" (DriverMessageList).
class TFrameMessageList : public TPanelBase {
    Q_OBJECT
public:
    explicit TFrameMessageList(QWidget *parent = nullptr);
    ~TFrameMessageList() override;

    // Installs the panel kind under its layout element "messagelist".
    static void Install();

    // ---- the callbacks
    bool Create(QWidget *parentForm) override;
    bool Destroy() override;
    bool Keypress(QChar &key, int &fkey, Qt::KeyboardModifiers shift) override;
    // The driver was messaged or given work: his messages up to maxid (all
    // below 1) are cleared.
    void MessageToDriver(int drno, int maxid) override;

    // ---- what the list handler does to each panel
    // Takes a copy when this panel shows the message's kind.
    void AddMessage(const TDriverQuery &m);
    bool DeleteMessage(int id, int subid);
    void ClearMessages();
    // A whole refresh sent these keys in this order: the other messages go.
    void KeepSent(const QList<drivermessages::MessageKey> &order);
    // Removes the driver's every message (unmanaged clearing); true when any went.
    bool RemoveDriverMessages(int drno);
    // Shows the first rows - 1 messages (the grid's header is row 0).
    void UpdateGrid(int rows);
    void SelectLastRowUnlessActive();

    std::vector<TDriverQuery> myDriverMessages;
    bool dontdraw = false;
    bool processingDelete = false;
    int optionsPanelWidth = 230;

    // ---- the grid, rows counted from 1 (row 0 is the header)
    int currentRow() const;
    // The current row when the despatcher chose it and it still shows the
    // message chosen; 0 otherwise. The double-click and Delete act on it.
    int chosenRow() const;
    void setCurrentRow(int row);
    int gridRows() const; // the row count UpdateGrid last set
    QString cellText(int row, int column) const;
    // The colour a row is drawn in when not selected; invalid for the grid's.
    QColor rowColour(int row) const;
    bool rowBold(int row) const;
    // The same, of a message.
    QString textOf(const TDriverQuery &m, int column) const;
    QColor colourOf(const TDriverQuery &m) const;
    bool boldOf(const TDriverQuery &m) const;
    bool gridIsActiveControl() const;

    // ---- the despatcher's actions
    void GridClick();
    void GridDblClick();
    void GridDeleteKeyUp();
    void ClearAllClick();
    void SpeedButton1Click(); // options

    DriverMessageOptions options() const;
    void applyOptions(const DriverMessageOptions &o);

    // ---- controls other parts refer to
    QLabel *Heading = nullptr;
    QToolButton *SpeedButton1 = nullptr; // "Display/Hide Options"
    QToolButton *ClearAll = nullptr;
    QTableView *Grid = nullptr;
    QWidget *OptionsPanel = nullptr;
    std::array<QCheckBox *, drivermessages::BoxCount> boxes{};
    QCheckBox *AddToTop = nullptr;
    QSpinBox *Size = nullptr;
    QComboBox *PUColour = nullptr;
    QComboBox *DropColour = nullptr;
    QComboBox *MsgColour = nullptr;
    QComboBox *AcceptColour = nullptr;
    QComboBox *ClearColour = nullptr;
    QSpinBox *Minutes = nullptr;
    QTimer *RefreshTimer = nullptr;

protected:
    void loadSettings() override;
    void saveSettings() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void buildOptions();
    void setGridFontSize(int size);
    // A new panel starts with the messages the other panels hold.
    void takeMessagesOfBoard();
    // Acknowledges the message (managed) or removes it from this panel.
    void AcknowledgeOrRemove(const TDriverQuery &m);
    // The messages acknowledged to the server, as one send.
    void acknowledge(const std::vector<TDriverQuery> &messages);
    // The message grid row `row` (from 1) shows; null for none.
    const TDriverQuery *messageAt(int row) const;
    QPoint dialogPosition() const;
    // The last row chosen, the view on the newest messages.
    void selectLastRow();

    std::unique_ptr<DriverMessagePanelCells> m_cells;
    DriverMessageModel *m_model = nullptr;
    DriverMessageOptions m_options;
    int m_rowAtPress = 0;
    // A selection move that waited for the rows held under the pointer to show.
    bool m_selectAfterHold = false;
    bool m_applying = false;
};
