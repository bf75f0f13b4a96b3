#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

// A job on a manifest.
class tmanjob {
public:
    int book = 0;          // job number
    int bday = 0;          // job day
    QString cust;          // at most 10 characters
    QString userno;        // at most 20
    QString caller;        // at most 20
    QString ref1;          // at most 20
    QString ref2;          // at most 20
    int dws = 0;
    int dwf = 0;
    int pcs = 0;
    int wgt = 0;
    int dwgt = 0;
    QDateTime time_b;
    QDateTime time_a;
    QDateTime time_p;
    QDateTime time_c;
    QDateTime time_pod;
    QString pod_name;      // at most 20
    QString goods;
    int driver = 0;
    QString rate;          // at most 5
    QString fromsub;       // at most 30
    QString fname;         // at most 30
    QString faddr;         // at most 30
    QString finstr;        // at most 90
    QString tosub;         // at most 30
    int topcode = 0;
    QString tname;         // at most 30
    QString taddr;         // at most 30
    QString tinstr;        // at most 90
    QString sms;           // at most 20
    QString bflags;        // at most 40
    int frs = 0;
    int tos = 0;
    int company = 0;
    int handlingTime = 0;
    int qty = 0;
    QString basis;
    QDateTime arrivePU;
    QDateTime arriveDel;
    QString tolvanCode;    // at most 10

    // Copies the job; the Tolvan code stays the holder's own.
    void Assign(const tmanjob &source)
    {
        QString keep = tolvanCode;
        *this = source;
        tolvanCode = std::move(keep);
    }
};

// A stop of a manifest that is not a job.
class tmanstop {
public:
    int sequence = 0;
    int minutes = 0;
    QString name;
    QString address1;
    QString address2;
    QString Suburb;
    int swindow = 0;
    int fwindow = 0;
};

// A manifest: a dated run of many jobs for one company. Owns its jobs and stops.
class tman {
public:
    int manid = 0;
    int manno = 0;
    int manDate = 0;
    QString manDescription;
    int manCompany = 0;
    int manStartSuburb = 0;
    int manFinishSuburb = 0;
    int manDriverNumber = 0;
    bool onMap = false;
    int blobID = 0;
    QDateTime manAllocated;
    QString manAllocBy;
    int manBillingDocket = 0;
    int manBillingDate = 0;
    QString manBillingOptr;   // at most 20
    QDateTime manBillingCreated;
    QString note;
    std::vector<std::unique_ptr<tmanjob>> manJobs;
    std::vector<std::unique_ptr<tmanstop>> manStops;
};
