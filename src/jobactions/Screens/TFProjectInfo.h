#pragma once

#include "link/UnansweredSend.h"
#include "platform/HookRecord.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// What the project window opens of the job form and the board; filled
// when the job actions are installed.
struct ProjectWindowHooks {
    // The job form that books a copy of a job: true with the new job's
    // number and day.
    std::function<bool(int book, const QDate &bday, int &newBook, QDate &newDay)> RunAddJob;
    // Shows a job in the board's panels.
    std::function<void(int book, const QDate &bday)> ShowJob;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("RunAddJob", RunAddJob, HookFiller::JobActions);
        fn("ShowJob", ShowJob, HookFiller::JobActions);
    }
};
ProjectWindowHooks &projectWindowHooks();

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

    // False when the project could not be read.
    bool LoadProject();
    void btnApplyClick();
    void Button1Click();
    void Button2Click();

private:
    enum class Added { Yes, No, NoAnswer, Held };
    // The job added to the project, asked about first when an addition
    // before got no answer (the project read again tells whether it went).
    Added sendAddJob(int book, int jobDay, const QString &customer, QString *reason);
    // A job that is not yet a project made into one: true once it is.
    bool makeProject();
    UnansweredSend::Found projectHolds(int book, int jobDay);

    bool m_loading = false;
    UnansweredSend m_unansweredNote, m_unansweredCreate, m_unansweredAdd;
};

void ShowProjectWindow(int jobno, const QDate &jobdate);
