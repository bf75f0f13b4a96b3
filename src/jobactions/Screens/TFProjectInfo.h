#pragma once

#include <QDate>
#include <QDialog>

#include <functional>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// "Project Info": the jobs of a job's project, its invoice description, and
// adding jobs to it.
class TFProjectInfo : public QDialog {
    Q_OBJECT
public:
    TFProjectInfo(int jobno, const QDate &jobdate, QWidget *parent = nullptr);

    struct TRef {
        int book = 0;
        int bday = 0; // job day
    };

    int currentBook = 0;
    QDate currentBDay;
    int projectID = 0;
    std::vector<TRef> jobs;

    QTableWidget *joblist = nullptr;
    QPlainTextEdit *InvoiceDescription = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *Button1 = nullptr; // "Add New Job"
    QPushButton *Button2 = nullptr; // "Add Existing Job"
    QLineEdit *Edit1 = nullptr;

    void LoadProject();
    void btnApplyClick();
    void Button1Click();
    void Button2Click();

    // The job form that books a copy of a job: true with the new job's
    // number and day. Filled by the job booking subsystem.
    static std::function<bool(int book, const QDate &bday, int &newBook, QDate &newDay)> RunAddJob;
    // Shows a job in the board's panels.
    static std::function<void(int book, const QDate &bday)> ShowJob;

private:
    bool sendAddJob(int book, int jobDay, const QString &customer, QString *reason);
    bool m_loading = false;
};

void ShowProjectWindow(int jobno, const QDate &jobdate);
