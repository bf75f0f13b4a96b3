#pragma once

#include "drivers/DriverDetailsRules.h"

#include <QWidget>

#include <memory>

template <class Item>
class DetailCells;
template <class Item>
class DetailGridModel;
class QPushButton;
class QTableView;
class TFDriverDetails;

// The driver details window's "Driver Files" page: the documents the
// server keeps for the shown driver, uploaded and deleted here.
class DriverFilesPage : public QWidget {
    Q_OBJECT
public:
    explicit DriverFilesPage(TFDriverDetails *host);
    ~DriverFilesPage() override;

    void Load();
    // The server is back after its lists were cut off: what the page shows
    // is read again and, where it differs, shown as the server holds it now.
    void ReadAgain();
    void AddFileClick();
    void DeleteFileClick();
    // Sends the file for the shown driver; true when the server took it.
    // Every refusal is told to the despatcher.
    bool UploadFile(const QString &path);

    QTableView *FileList = nullptr;
    DetailGridModel<driverdetails::TDrFileList> *model = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnDeleteFile = nullptr;

private:
    void enableButtons(bool on);

    TFDriverDetails *m_host;
    std::unique_ptr<DetailCells<driverdetails::TDrFileList>> m_cells;
};
