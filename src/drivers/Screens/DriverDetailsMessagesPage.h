#pragma once

#include "drivers/DriverDetailsRules.h"

#include <QDate>
#include <QWidget>

#include <memory>

template <class Item>
class DetailCells;
template <class Item>
class DetailGridModel;
class DriverDetailsDayPicker;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TFDriverDetails;

// The driver details window's "Message History" page: the messages
// between the shown driver's mobile and despatch on one day, the one
// selected in full, and the signature it refers to.
class DriverDetailsMessagesPage : public QWidget {
    Q_OBJECT
public:
    explicit DriverDetailsMessagesPage(TFDriverDetails *host);
    ~DriverDetailsMessagesPage() override;

    // The page's button: today's messages.
    void Open();
    // "Display messages for this date".
    void LoadMessages();
    // The server is back after its lists were cut off: what the page shows
    // is read again and, where it differs, shown as the server holds it now.
    void ReadAgain();
    void RowClicked(int row);
    void ExportClick();

    DriverDetailsDayPicker *DatePicker = nullptr;
    QPushButton *btnDisplay = nullptr;
    QPushButton *btnExport = nullptr;
    QTableView *MessageList = nullptr;
    DetailGridModel<driverdetails::MessageRow> *model = nullptr;
    QPlainTextEdit *CurrentMessage = nullptr;
    QLabel *Signature = nullptr;

private:
    void showSignature(int id);

    TFDriverDetails *m_host;
    QDate m_shownDay; // of the messages listed
    std::unique_ptr<DetailCells<driverdetails::MessageRow>> m_cells;
};
